/*
 * Runs HTTP requests side by side on one worker thread through curl's multi interface and gives
 * the answers to their handlers on the main thread. start() keeps the handler in `handlers`, which
 * needs no lock because it belongs to the main thread, and queues a Job under the mutex. The
 * worker turns the job into a Transfer, drives it and sends a Done back through the poster.
 * complete() finds the handler by id, so a cancelled request stays silent even if its answer was
 * already on the way; the worker hears of the cancel only to end the transfer.
 */
#include "backend/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <mutex>
#include <thread>
#include <unordered_map>

#include "runtime/Runtime.h"

namespace backend {
namespace {

void initCurlOnce() {
  // Several clients share this one set-up, which has to come before the first curl handle.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Job {
  rt::RequestId id;
  std::string url;
  bool isPost;
  std::string body;
};

struct Done {
  rt::RequestId id;
  rt::HttpResponse response;
};

// One request in progress. curl keeps raw pointers to the object and its error buffer, so it is
// not copyable and stays at one address behind a unique_ptr.
struct Transfer {
  rt::RequestId id = 0;
  CURL* easy = nullptr;
  size_t limit = 0;
  bool tooLarge = false;
  std::string body;
  char error[CURL_ERROR_SIZE] = {};

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }

  static size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // curl only checks the size up front when the server announces it; chunked answers need this.
    if (t->body.size() + n > t->limit) {
      t->tooLarge = true;
      // Taking fewer bytes than offered makes curl abort with a write error; `tooLarge` lets
      // finish() name the real cause.
      return 0;
    }
    t->body.append(data, n);
    return n;
  }

  // An HTTP status such as 404 is no error here: the transfer itself succeeded, so status and body
  // are both handed over. The body is left out when the transfer failed.
  rt::HttpResponse finish(CURLcode code) {
    rt::HttpResponse r;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    if (tooLarge || code == CURLE_FILESIZE_EXCEEDED)
      r.error = "response larger than " + std::to_string(limit) + " bytes";
    else if (code != CURLE_OK)
      r.error = error[0] ? std::string(error) : std::string(curl_easy_strerror(code));
    else
      r.body = std::move(body);
    return r;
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

  CURLM* multi = nullptr;
  std::thread worker;

  explicit Core(CurlHttpOptions o) : options(std::move(o)) {}

  void startWorker() {
    initCurlOnce();
    multi = curl_multi_init();
    worker = std::thread([this] { run(); });
  }

  // The flag is set before the wake-up so that the worker finds it when its poll returns. The
  // multi handle may go only after the join, since run() uses it to the end.
  void shutdown() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    curl_multi_wakeup(multi);
    if (worker.joinable()) worker.join();
    curl_multi_cleanup(multi);
    multi = nullptr;
    handlers.clear();
  }

  // This curl call may come from another thread while the worker polls. If the worker is busy, its
  // next poll returns at once, so no wake-up is lost.
  void wake() { curl_multi_wakeup(multi); }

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

  std::unique_ptr<Transfer> makeTransfer(Job& job) {
    auto t = std::make_unique<Transfer>();
    t->id = job.id;
    t->limit = options.maxResponseBytes;
    t->easy = curl_easy_init();
    if (!t->easy) return nullptr;
    CURL* e = t->easy;
    // Leads run() from a finished curl handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    // Keeps curl from using signals for its timeouts, which does not suit a process with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A transfer dropped while its name lookup hangs (a cancel, the end of the game) leaves the
    // lookup behind instead of waiting for the system's resolver to give up (10 s and more).
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
    // A request made over TLS never follows a redirect down to plain HTTP.
    const bool secure = job.url.rfind("https://", 0) == 0;
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, secure ? long(CURLPROTO_HTTPS) : long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // With no file given, curl keeps its default certificates.
    if (!options.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, options.maxRedirects);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxResponseBytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, options.userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (job.isPost) {
      // Copied, so the job's body may go; curl's default type for this is the form encoding.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(job.body.size()));
      // The size must be set before this call: curl copies that many bytes, and otherwise would
      // stop at the first zero byte.
      curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, job.body.c_str());
    }
    return t;
  }

  void run() {
    std::unordered_map<rt::RequestId, std::unique_ptr<Transfer>> active;
    auto drop = [&](rt::RequestId id) {
      auto it = active.find(id);
      if (it == active.end()) return;
      // The handle has to leave the multi handle before erasing the Transfer cleans it up.
      curl_multi_remove_handle(multi, it->second->easy);
      active.erase(it);
    };
    while (true) {
      std::vector<Job> jobs;
      std::vector<rt::RequestId> cancels;
      {
        std::lock_guard lock(mutex);
        // Requests still queued are never started; the running ones are detached after the loop.
        if (stopping) break;
        jobs.swap(queued);
        cancels.swap(cancelled);
      }
      for (auto& job : jobs) {
        auto t = makeTransfer(job);
        if (!t || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
          rt::HttpResponse r;
          r.error = "cannot start a transfer";
          // A failed start takes the same way back as an answer, so the caller hears of it through
          // the handler and not from within start().
          deliver({job.id, std::move(r)});
          continue;
        }
        active.emplace(job.id, std::move(t));
      }
      // A request is always queued before its cancel, and both were taken together above.
      for (auto id : cancels) drop(id);

      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const CURLcode code = msg->data.result;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        const rt::RequestId id = t->id;
        // Reads the handle and moves the body out, so it must come before drop() destroys the
        // Transfer.
        rt::HttpResponse r = t->finish(code);
        drop(id);  // invalidates msg
        deliver({id, std::move(r)});
      }
      // Sleeps until a socket is ready, wake() is called or a second has passed; curl shortens the
      // wait when one of its own timers is due sooner.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [id, t] : active) curl_multi_remove_handle(multi, t->easy);
  }
};

CurlHttpClient::CurlHttpClient(CurlHttpOptions options) : core_(std::make_shared<Core>(std::move(options))) {
  core_->startWorker();
}

CurlHttpClient::~CurlHttpClient() { core_->shutdown(); }

void CurlHttpClient::attach(rt::Runtime& runtime) {
  setPoster([&runtime](std::function<void()> fn) { runtime.post(std::move(fn)); });
}

void CurlHttpClient::setPoster(Poster poster) {
  std::lock_guard lock(core_->mutex);
  core_->poster = std::move(poster);
  if (!core_->poster) return;
  // Once the poster is set, results that came too early are posted in the order they finished.
  // With an empty poster they go on collecting.
  for (auto& d : core_->undelivered) core_->postLocked(std::move(d));
  core_->undelivered.clear();
}

// Main thread only, as `nextId` and `handlers` are used without the lock.
rt::RequestId CurlHttpClient::start(std::string url, bool isPost, std::string body, rt::HttpHandler done) {
  const rt::RequestId id = core_->nextId++;
  core_->handlers.emplace(id, std::move(done));
  {
    std::lock_guard lock(core_->mutex);
    core_->queued.push_back({id, std::move(url), isPost, std::move(body)});
  }
  core_->wake();
  return id;
}

rt::RequestId CurlHttpClient::get(const std::string& url, rt::HttpHandler done) {
  return start(url, false, {}, std::move(done));
}

rt::RequestId CurlHttpClient::post(const std::string& url,
                                   const std::vector<std::pair<std::string, std::string>>& fields,
                                   rt::HttpHandler done) {
  return start(url, true, formEncode(fields), std::move(done));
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
