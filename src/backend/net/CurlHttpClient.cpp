#include "backend/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "backend/net/CurlLibrary.h"
#include "runtime/Runtime.h"

namespace backend {
namespace {

struct Job {
  rt::RequestId id;
  std::string url;
  bool isPost;
  std::string body;
  size_t limit = 0;
  std::string host;  // the first address's, for the cap per host
  long redirects = 0;
};

struct Done {
  rt::RequestId id;
  rt::HttpResponse response;
};

// "http://a.example:8080/x" -> "http://a.example:8080": what the cap per host counts by.
std::string hostKey(const std::string& url) {
  const size_t sep = url.find("://");
  if (sep == std::string::npos) return url;
  const size_t end = url.find_first_of("/?#", sep + 3);
  std::string key = url.substr(0, end);
  for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

struct Transfer {
  const CurlLibrary& curl;
  Job job;
  CURL* easy = nullptr;
  bool tooLarge = false;
  std::string body;
  char error[CURL_ERROR_SIZE] = {};

  Transfer(const CurlLibrary& library, Job j) : curl(library), job(std::move(j)) {}
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (easy) curl.easyCleanup(easy);
  }

  // The bytes curl hands over here are decoded already (gzip, deflate), so a small compressed
  // answer that inflates past the limit is stopped as it grows, not once it is whole.
  static size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (n > t->job.limit - t->body.size()) {
      t->tooLarge = true;
      t->body.clear();
      t->body.shrink_to_fit();
      return 0;
    }
    t->body.append(data, n);
    return n;
  }

  rt::HttpResponse finish(CURLcode code) {
    rt::HttpResponse r;
    long status = 0;
    curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    if (tooLarge || code == CURLE_FILESIZE_EXCEEDED)
      r.error = rt::tooLargeError(job.limit);
    else if (code != CURLE_OK)
      r.error = error[0] ? std::string(error) : std::string(curl.easyStrerror(code));
    else
      r.body = std::move(body);
    return r;
  }

  // Where a redirect answer points, or empty when this answer is not one.
  std::string redirectTarget(CURLcode code) const {
    if (code != CURLE_OK || tooLarge) return {};
    long status = 0;
    curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return {};
    char* location = nullptr;
    curl.easyGetinfo(easy, CURLINFO_REDIRECT_URL, &location);
    return location ? std::string(location) : std::string();
  }
};

// "a=1&b=x%20y": names and values url-encoded, in the given order.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += rt::urlEncode(name);
    out += '=';
    out += rt::urlEncode(value);
  }
  return out;
}

}  // namespace

struct CurlHttpClient::Core : std::enable_shared_from_this<Core> {
  CurlHttpOptions options;

  // Main thread only.
  std::unordered_map<rt::RequestId, rt::HttpHandler> handlers;
  rt::RequestId nextId = 1;

  // Shared with the worker, under `mutex`.
  std::mutex mutex;
  std::vector<Job> queued;
  std::vector<rt::RequestId> cancelled;
  std::vector<Done> undelivered;  // finished before a poster was set
  Poster poster;
  bool stopping = false;
  // Set by the worker once it loaded the library (both stay null where it could not).
  const CurlLibrary* curl = nullptr;
  CURLM* multi = nullptr;
  std::condition_variable jobsOrStop;  // for a worker without the library

  std::thread worker;

  explicit Core(CurlHttpOptions o) : options(std::move(o)) {}

  void startWorker() {
    worker = std::thread([this] { run(); });
  }

  void shutdown() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
      if (multi) curl->multiWakeup(multi);
    }
    jobsOrStop.notify_all();
    if (worker.joinable()) worker.join();
    if (multi) curl->multiCleanup(multi);
    multi = nullptr;
    handlers.clear();
  }

  // Main thread: work was queued. Before the worker has its multi handle it looks at the queue
  // anyway, right after making it.
  void wake() {
    {
      std::lock_guard lock(mutex);
      if (multi) curl->multiWakeup(multi);
    }
    jobsOrStop.notify_all();
  }

  // Worker thread, where the library cannot be loaded: every request fails, saying why.
  void answerWithout(const std::string& why) {
    std::unique_lock lock(mutex);
    while (true) {
      jobsOrStop.wait(lock, [this] { return stopping || !queued.empty(); });
      if (stopping) return;
      std::vector<Job> jobs;
      jobs.swap(queued);
      cancelled.clear();
      for (Job& job : jobs) {
        rt::HttpResponse r;
        r.error = why;
        Done d{job.id, std::move(r)};
        if (!poster) undelivered.push_back(std::move(d));
        else postLocked(std::move(d));
      }
    }
  }

  // Worker thread. The closure may outlive the client, so it holds the core weakly.
  void deliver(Done d) {
    // Testing the poster and storing the result under one lock keeps a result from slipping in
    // behind the flush in setPoster().
    std::lock_guard lock(mutex);
    if (!poster) {
      undelivered.push_back(std::move(d));
      return;
    }
    postLocked(std::move(d));
  }

  // Call with the mutex held. The poster must only queue the closure: run at once, it would call
  // the handler on the worker thread, and a handler starting a request would block on this mutex.
  void postLocked(Done d) {
    poster([weak = weak_from_this(), d = std::move(d)] {
      if (auto core = weak.lock()) core->complete(d);
    });
  }

  // Main thread.
  void complete(const Done& d) {
    auto it = handlers.find(d.id);
    if (it == handlers.end()) return;  // cancelled
    // Take the handler out first: it may start or cancel requests itself.
    rt::HttpHandler handler = std::move(it->second);
    handlers.erase(it);
    handler(d.response);
  }

  std::unique_ptr<Transfer> makeTransfer(Job job) {
    auto t = std::make_unique<Transfer>(*curl, std::move(job));
    t->easy = curl->easyInit();
    if (!t->easy) return nullptr;
    CURL* e = t->easy;
    const Job& j = t->job;
    curl->easySetopt(e, CURLOPT_PRIVATE, t.get());
    curl->easySetopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl->easySetopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A transfer dropped while its name lookup hangs (a cancel, the end of the game) leaves the
    // lookup behind instead of waiting for the system's resolver to give up (10 s and more).
    curl->easySetopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl->easySetopt(e, CURLOPT_URL, j.url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl->easySetopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl->easySetopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl->easySetopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easySetopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl->easySetopt(e, CURLOPT_CAINFO, options.caFile.c_str());
    curl->easySetopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl->easySetopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    // Redirects are followed by run(), each checked before it is looked up.
    curl->easySetopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl->easySetopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(j.limit));
    curl->easySetopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl->easySetopt(e, CURLOPT_USERAGENT, options.userAgent.c_str());
    curl->easySetopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl->easySetopt(e, CURLOPT_WRITEDATA, t.get());
    if (j.isPost) {
      // Copied, so the job's body may go; curl's default type for this is the form encoding.
      curl->easySetopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(j.body.size()));
      curl->easySetopt(e, CURLOPT_COPYPOSTFIELDS, j.body.c_str());
    }
    return t;
  }

  // The same request sent on to `target`, or an error for the caller. A POST answered by 301,
  // 302 or 303 goes on as a GET, as browsers do.
  std::optional<Job> redirected(const Transfer& t, const std::string& target, rt::HttpResponse& refused) const {
    if (t.job.redirects >= options.maxRedirects) {
      refused.error = "Maximum (" + std::to_string(options.maxRedirects) + ") redirects followed";
      return std::nullopt;
    }
    if (!rt::redirectAllowed(t.job.url, target)) {
      refused.error = "redirect from " + t.job.url.substr(0, 200) + " to " + target.substr(0, 200) + " refused";
      return std::nullopt;
    }
    long status = 0;
    curl->easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    Job next = t.job;
    next.url = target;
    ++next.redirects;
    if (next.isPost && status != 307 && status != 308) {
      next.isPost = false;
      next.body.clear();
    }
    return next;
  }

  void run() {
    std::string why;
    {
      const CurlLibrary* library = CurlLibrary::load(why);
      std::lock_guard lock(mutex);
      if (library && (multi = library->multiInit())) curl = library;
      else if (library) why = "cannot start a transfer";
    }
    if (!multi) {
      answerWithout(why);
      return;
    }
    std::unordered_map<rt::RequestId, std::unique_ptr<Transfer>> active;
    std::deque<Job> waiting;  // over the cap of their host
    std::unordered_map<std::string, size_t> perHost;
    auto add = [&](Job job) {
      const rt::RequestId id = job.id;
      const std::string host = job.host;
      auto t = makeTransfer(std::move(job));
      if (!t || curl->multiAddHandle(multi, t->easy) != CURLM_OK) {
        rt::HttpResponse r;
        r.error = "cannot start a transfer";
        deliver({id, std::move(r)});
        return;
      }
      ++perHost[host];
      active.emplace(id, std::move(t));
    };
    auto drop = [&](rt::RequestId id) {
      auto it = active.find(id);
      if (it == active.end()) {
        std::erase_if(waiting, [id](const Job& j) { return j.id == id; });
        return;
      }
      curl->multiRemoveHandle(multi, it->second->easy);
      if (auto h = perHost.find(it->second->job.host); h != perHost.end() && --h->second == 0) perHost.erase(h);
      active.erase(it);
    };
    auto startWaiting = [&] {
      for (auto it = waiting.begin(); it != waiting.end();) {
        if (perHost[it->host] < std::max<size_t>(1, options.maxPerHost)) {
          Job job = std::move(*it);
          it = waiting.erase(it);
          add(std::move(job));
        } else {
          ++it;
        }
      }
      std::erase_if(perHost, [](const auto& p) { return p.second == 0; });
    };
    while (true) {
      std::vector<Job> jobs;
      std::vector<rt::RequestId> cancels;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        jobs.swap(queued);
        cancels.swap(cancelled);
      }
      for (auto& job : jobs) waiting.push_back(std::move(job));
      // A request is always queued before its cancel, and both were taken together above.
      for (auto id : cancels) drop(id);
      startWaiting();

      int running = 0;
      curl->multiPerform(multi, &running);
      int left = 0;
      std::vector<Job> follow;
      while (CURLMsg* msg = curl->multiInfoRead(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const CURLcode code = msg->data.result;
        Transfer* t = nullptr;
        curl->easyGetinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        const rt::RequestId id = t->job.id;
        const std::string target = t->redirectTarget(code);
        rt::HttpResponse r;
        std::optional<Job> next;
        if (target.empty()) r = t->finish(code);
        else if (!(next = redirected(*t, target, r))) r.status = static_cast<int>(t->finish(code).status);
        drop(id);  // invalidates msg and t
        if (next) follow.push_back(std::move(*next));
        else deliver({id, std::move(r)});
      }
      // A redirect keeps its place: it goes ahead of what waits for the same host.
      for (auto it = follow.rbegin(); it != follow.rend(); ++it) waiting.push_front(std::move(*it));
      if (!follow.empty()) {
        startWaiting();
        continue;
      }
      curl->multiPoll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [id, t] : active) curl->multiRemoveHandle(multi, t->easy);
  }
};

CurlHttpClient::CurlHttpClient(CurlHttpOptions options) : core_(std::make_shared<Core>(std::move(options))) {
  core_->startWorker();
}

CurlHttpClient::~CurlHttpClient() { core_->shutdown(); }

void CurlHttpClient::attach(rt::Runtime& runtime) { setPoster(runtime.poster()); }

void CurlHttpClient::setPoster(Poster poster) {
  std::lock_guard lock(core_->mutex);
  core_->poster = std::move(poster);
  if (!core_->poster) return;
  // Once the poster is set, results that came too early are posted in the order they finished.
  // With an empty poster they go on collecting.
  for (auto& d : core_->undelivered) core_->postLocked(std::move(d));
  core_->undelivered.clear();
}

rt::RequestId CurlHttpClient::start(std::string url, bool isPost, std::string body, size_t maxBytes,
                                    rt::HttpHandler done) {
  const rt::RequestId id = core_->nextId++;
  core_->handlers.emplace(id, std::move(done));
  {
    std::lock_guard lock(core_->mutex);
    std::string host = hostKey(url);
    core_->queued.push_back({id, std::move(url), isPost, std::move(body),
                             std::min(maxBytes, core_->options.maxResponseBytes), std::move(host)});
  }
  core_->wake();
  return id;
}

rt::RequestId CurlHttpClient::get(const std::string& url, size_t maxBytes, rt::HttpHandler done) {
  return start(url, false, {}, maxBytes, std::move(done));
}

rt::RequestId CurlHttpClient::post(const std::string& url, const Fields& fields, size_t maxBytes,
                                   rt::HttpHandler done) {
  return start(url, true, formEncode(fields), maxBytes, std::move(done));
}

// Counts requests whose handler has not been taken out yet, including those already answered.
size_t CurlHttpClient::pending() const { return core_->handlers.size(); }

// Call on the main thread. A handler may start a further request, which pending() then counts, so
// the wait covers chains too. The time is checked after a round, so a limit of 0 still gives one
// pass.
bool CurlHttpClient::settle(rt::Runtime& runtime, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (true) {
    runtime.advance(rt::Micros(0));
    if (pending() == 0 && !runtime.hasPosted()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void CurlHttpClient::cancel(rt::RequestId id) {
  // An id that is unknown, already answered or cancelled before has no handler, and nothing is
  // sent to the worker.
  if (!core_->handlers.erase(id)) return;
  {
    std::lock_guard lock(core_->mutex);
    core_->cancelled.push_back(id);
  }
  core_->wake();
}

}  // namespace backend
