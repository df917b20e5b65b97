#include "dialogs/PrivacyPolicy.h"

#include <cmath>

#include "dialogs/PolicyCache.h"
#include "dialogs/PolicyHtml.h"
#include "localization/TranslateClass.h"
#include "runtime/Runtime.h"
#include "runtime/Stage.h"
#include "runtime/Trace.h"

namespace dialogs {
namespace {

constexpr std::string_view kTickId = "PrivacyPolicy.tick";
constexpr std::string_view kPointerUpId = "PrivacyPolicy.pointerUp";
constexpr double kPolicyTop = -340;
constexpr double kThumbTop = -260;
// The window's panel in its art, about the window's middle.
constexpr double kWindowTop = -384;
constexpr double kWindowHeight = 768;
constexpr double kThumbTravel = 555;

// The message in the current language, or in English where its file lacks the key.
std::string pleaseConnectText() {
  const auto* loc = localization::TranslateClass::instance();
  const std::optional<std::string> text = loc ? loc->getTxt(localization::TranslateClass::IDS_TR_PRIVACY_CONNECT) : std::nullopt;
  return text && !text->empty() ? *text : std::string(PrivacyPolicy::TXT_PLEASE_CONNECT);
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): the two bytes C3 A9 count as
// one.
size_t characters(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The run's window, while its holders keep it.
struct Instance {
  std::weak_ptr<PrivacyPolicy> window;
};

}  // namespace

std::shared_ptr<PrivacyPolicy> PrivacyPolicy::INS(rt::Runtime& runtime, const PrivacySettings& settings) {
  Instance& i = runtime.context().get<Instance>();
  if (auto w = i.window.lock()) return w;
  auto timeline = runtime.library().timeline(kClassName);
  if (!timeline) throw std::runtime_error("the art has no class McWin for the privacy window");
  auto w = std::make_shared<PrivacyPolicy>(std::move(timeline), runtime, settings);
  w->start();
  i.window = w;
  return w;
}

PrivacyPolicy::PrivacyPolicy(std::shared_ptr<const rt::Timeline> timeline, rt::Runtime& runtime,
                             PrivacySettings settings)
    : rt::Clip(std::move(timeline)), runtime_(runtime), settings_(std::move(settings)) {
  setName("privacyPolicy");
}

// Undoes the registrations made in start() and show(); stage_ is null if the window was never
// shown. Requests still listed are those that have not answered.
PrivacyPolicy::~PrivacyPolicy() {
  runtime_.frames().removeEventListener(rt::Event::ENTER_FRAME, kTickId);
  if (stage_) stage_->removeEventListener(rt::MouseEvent::MOUSE_UP, kPointerUpId);
  for (auto id : requests_) runtime_.http().cancel(id);
}

void PrivacyPolicy::start() {
  initialize();
  stop();
  txt_ = textField("txt");
  btnScroll_ = getChildByName("btnScroll");
  btnClose_ = getChildByName("btnClose");
  if (!txt_ || !btnScroll_ || !btnClose_) throw std::runtime_error("McWin lacks txt, btnScroll or btnClose");
  cutText();
  if (auto* close = dynamic_cast<rt::Clip*>(btnClose_)) close->setButtonMode(true);

  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  runtime_.frames().addEventListener(rt::Event::ENTER_FRAME, kTickId, [self](rt::Event&) {
    if (auto keep = self.lock()) static_cast<PrivacyPolicy&>(*keep).tick();
  });
  _txtYs = static_cast<int>(txt_->y());
  policyFormat_ = txt_->defaultTextFormat();
  textUpdate(PolicyCache(runtime_.files()).read());
  download();
}

bool PrivacyPolicy::allowedUrl(std::string_view url) {
  std::string u = lower(url);
  if (u.starts_with("https://")) return u.size() > 8;
  if (!u.starts_with("http://")) return false;
  std::string_view rest = std::string_view(u).substr(7);
  // The loopback name must be the whole host: only the end, a colon or a slash may follow, so
  // "localhost:8080" passes and "localhostx" does not.
  for (std::string_view host : {"127.0.0.1", "localhost", "[::1]"})
    if (rest.starts_with(host) && (rest.size() == host.size() || rest[host.size()] == ':' || rest[host.size()] == '/'))
      return true;
  return false;
}

void PrivacyPolicy::download() {
  if (!allowedUrl(settings_.url)) {
    rt::trace("[errorPrivacyLoad]:refused " + settings_.url + " (only https, or http to the loopback)");
    return;
  }
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  auto id = std::make_shared<rt::RequestId>(0);
  *id = runtime_.http().get(settings_.url, PolicyHtmlLimits::kMaxPageBytes, [self, id, url = settings_.url](const rt::HttpResponse& r) {
    auto keep = self.lock();
    if (!keep) return;
    auto& w = static_cast<PrivacyPolicy&>(*keep);
    std::erase(w.requests_, *id);
    if (!r.ok()) {
      rt::trace("[errorPrivacyLoad]:[GET " + url + " status=" + std::to_string(r.status) +
                (r.error.empty() ? "" : " error=" + r.error) + "]");
      return;
    }
    w.textUpdate(r.body);
  });
  requests_.push_back(*id);
}

void PrivacyPolicy::textUpdate(const std::optional<std::string>& text) {
  if (!text || characters(*text) < MIN_TEXT_LEN) {
    pleaseConnect();
    return;
  }
  PolicyHtml page = policyToSimpleHtml(*text);
  if (!page.error.empty()) {
    rt::trace("[errorPrivacyLoad]:policy refused: " + page.error);
    pleaseConnect();
    return;
  }
  showPolicy(page.html);
}

void PrivacyPolicy::pleaseConnect() {
  txt_->setHeight(600);
  writeMessage();
  showsMessage_ = true;
  // No policy is shown any more, so its scroll range goes: the message stays in view.
  _txtYm = 0;
  _press = false;
  txt_->setY(_txtYm);
  placeThumb();
}

void PrivacyPolicy::writeMessage() {
  rt::TextFormat format = txt_->defaultTextFormat();
  format.size = 35;
  // A right-to-left message starts at the right edge, as its lines read.
  const auto* loc = localization::TranslateClass::instance();
  format.align = loc && loc->rightToLeft() ? rt::TextAlign::Right : policyFormat_.align;
  txt_->setDefaultTextFormat(format);
  txt_->setText(pleaseConnectText());
}

void PrivacyPolicy::showPolicy(const std::string& html) {
  showsMessage_ = false;
  txt_->setY(kPolicyTop);
  placeThumb();
  txt_->setHeight(15000);
  // The message's large size is for the message only; the policy keeps the art's format.
  txt_->setDefaultTextFormat(policyFormat_);
  txt_->setStyleSheet("a { font-weight: bold; color: " + std::string(LINK_COLOR) + "; }");
  txt_->setHtmlText(html);
  PolicyCache cache(runtime_.files());
  const std::string& held = txt_->htmlText();
  // What could not be read back as a policy is not kept, nor an older copy in its place.
  if (characters(held) < MIN_TEXT_LEN) {
    rt::trace("[PrivacyPolicy] the policy's text is shorter than " + std::to_string(MIN_TEXT_LEN) +
              " characters once read; not cached");
    cache.remove();
  } else if (!cache.write(held)) {
    cache.remove();
  }
  double height = txt_->textHeight() + 100;
  txt_->setHeight(height);
  _txtYm = 400 - static_cast<int>(std::floor(height));
}

void PrivacyPolicy::cutText() {
  // On a screen taller than the window (4:3) the text scrolled past the window's top or bottom
  // edge would show over the veil: it is drawn inside the window only.
  constexpr double kSideRoom = 20;  // for the lines' gutters and italics leaning out
  txt_->setClipRect(rt::Rect{-kSideRoom, kWindowTop - txt_->y(), txt_->width() + 2 * kSideRoom, kWindowHeight});
}

void PrivacyPolicy::placeThumb() {
  cutText();
  // With no range (nothing shown yet, text at its top) the thumb rests at the top.
  double range = _txtYm - _txtYs;
  double at = range == 0 ? 0 : (txt_->y() - _txtYs) / range;
  btnScroll_->setY(kThumbTop + kThumbTravel * at);
}

void PrivacyPolicy::tick() {
  if (showsMessage_ && _callCount < CALL_TRY_MAX) {
    if (--_callDelay <= 0) {
      _callDelay = CALL_TRY_EVERY_SEC;
      ++_callCount;
      download();
    }
  }
  if (_press) {
    double mouseY = runtime_.stage().mouseY();
    double y = txt_->y() + (mouseY - _lastMouseY);
    _lastMouseY = mouseY;
    y = std::min<double>(y, _txtYs);
    y = std::max<double>(y, _txtYm);
    txt_->setY(y);
    placeThumb();
  }
}

void PrivacyPolicy::show(rt::DisplayObject& host) {
  rt::Stage* stage = host.stage();
  if (!stage) return;
  if (!_inited) {
    _inited = true;
    addEventListener(rt::MouseEvent::MOUSE_DOWN, "PrivacyPolicy.pointerDown", [this](rt::Event& e) {
      if (auto* m = dynamic_cast<rt::MouseEvent*>(&e)) pointerDown(*m);
    });
    addEventListener(rt::MouseEvent::CLICK, "PrivacyPolicy.tap", [this](rt::Event& e) {
      if (auto* m = dynamic_cast<rt::MouseEvent*>(&e)) tapped(*m);
    });
    stage_ = stage;
    std::weak_ptr<rt::DisplayObject> self = weak_from_this();
    stage->addEventListener(rt::MouseEvent::MOUSE_UP, kPointerUpId, [self](rt::Event&) {
      if (auto keep = self.lock()) static_cast<PrivacyPolicy&>(*keep).pointerUp();
    });
  }
  // The player may have picked another language since the message was written.
  if (showsMessage_) writeMessage();
  const auto* loc = localization::TranslateClass::instance();
  mirror(loc && loc->rightToLeft());
  auto me = shared_from_this();
  if (parent() == stage) stage->setChildIndex(*this, stage->numChildren() - 1);
  else stage->addChild(me);
  setX(stage->stageWidth() / 2);
  setY(stage->stageHeight() / 2);
  setScaleX(stage->stageHeight() / 768);
  setScaleY(stage->stageHeight() / 768);
}

void PrivacyPolicy::mirror(bool rightToLeft) {
  // Right to left, the close button and the scroll bar stand at the left and the text's well
  // beside them: the art mirrored about its middle, the text itself not.
  for (const char* name : {"well", "wellFrame"})
    if (rt::DisplayObject* o = getChildByName(name)) o->setScaleX(rightToLeft ? -1 : 1);
  if (!artX_) artX_ = ArtX{txt_->x(), btnScroll_->x(), btnClose_->x()};
  txt_->setX(rightToLeft ? -(artX_->txt + txt_->width()) : artX_->txt);
  btnScroll_->setX(rightToLeft ? -artX_->scroll : artX_->scroll);
  btnClose_->setX(rightToLeft ? -artX_->close : artX_->close);
}

void PrivacyPolicy::hide() {
  _press = false;
  if (parent()) parent()->removeChild(*this);
}

void PrivacyPolicy::pointerDown(rt::MouseEvent& e) {
  e.stopPropagation();
  _lastMouseY = e.stageY;
  pressedAt_ = rt::Point{e.stageX, e.stageY};
  // Walks up from the object hit, so a press on a part inside the close button counts too. It
  // returns before _press is set, leaving no drag running in a hidden window.
  for (auto* o = e.targetObject(); o && o != this; o = o->parent())
    if (o == btnClose_) {
      hide();
      return;
    }
  _press = true;
}

void PrivacyPolicy::pointerUp() { _press = false; }

// A tap on a link opens it; a drag that happens to end where it began does not.
void PrivacyPolicy::tapped(rt::MouseEvent& e) {
  if (!pressedAt_ || std::hypot(e.stageX - pressedAt_->x, e.stageY - pressedAt_->y) > kTapSlop) return;
  // Converting to the text view's own coordinates accounts for the current scroll position and the
  // window's scale.
  rt::Point local = txt_->globalToLocal({e.stageX, e.stageY});
  if (!txt_->contentBounds().contains(local)) return;
  std::string href = txt_->linkAt(local);
  if (href.empty()) return;
  if (lower(href).starts_with("https://")) runtime_.urls().open(href);
  else rt::trace("[PrivacyPolicy] link not opened (not https): " + href);
}

// These names must match those start() looks up, as it throws when one of them is absent.
std::vector<rt::SymbolExpectation> privacyExpectations() {
  rt::SymbolExpectation e;
  e.className = std::string(PrivacyPolicy::kClassName);
  e.children = {{1, "btnScroll"}, {1, "btnClose"}};
  e.textFields = {{1, "txt"}};
  return {e};
}

}  // namespace dialogs
