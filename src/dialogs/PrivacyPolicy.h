#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Clip.h"
#include "runtime/TextField.h"
#include "runtime/symbols/SymbolLibrary.h"

namespace rt {
class Runtime;
class Stage;
}  // namespace rt

namespace dialogs {

struct PrivacySettings {
  // The policy page; HTTPS, or plain HTTP to the loopback (a local test service).
  std::string url;
};

// The privacy-policy window (art class "McWin"): the cached or downloaded policy in a text view
// dragged to scroll, or a please-connect message while retries last. One per process.
class PrivacyPolicy : public rt::Clip {
 public:
  static constexpr int CALL_TRY_EVERY_SEC = 240;  // display frames between retries
  static constexpr int CALL_TRY_MAX = 5;
  // The please-connect message where the current language has no text for its key.
  static constexpr std::string_view TXT_PLEASE_CONNECT =
      "No internet connection. Please connect to the internet to read our privacy policy.";
  static constexpr std::string_view LINK_COLOR = "#00C26F";
  static constexpr size_t MIN_TEXT_LEN = 3000;  // characters
  static constexpr std::string_view kClassName = "McWin";
  // A press that moves no further than this before its release is a tap (on a link).
  static constexpr double kTapSlop = 12;

  // The window of this runtime, made (hidden, downloading) on the first call; later calls
  // return it whatever their settings.
  static std::shared_ptr<PrivacyPolicy> INS(rt::Runtime& runtime, const PrivacySettings& settings);

  PrivacyPolicy(std::shared_ptr<const rt::Timeline> timeline, rt::Runtime& runtime, PrivacySettings settings);
  ~PrivacyPolicy() override;

  // Puts the window on top of the stage that `host` is on, centred, scaled to its height.
  void show(rt::DisplayObject& host);
  void hide();

  // Whether `url` may be downloaded: https, or http to 127.0.0.1, ::1 or localhost.
  static bool allowedUrl(std::string_view url);

  int txtYs() const { return _txtYs; }
  int txtYm() const { return _txtYm; }
  int callCount() const { return _callCount; }
  int callDelay() const { return _callDelay; }
  // Whether the window shows the please-connect message rather than a policy.
  bool showsMessage() const { return showsMessage_; }
  bool dragging() const { return _press; }

 private:
  void start();
  void download();
  void textUpdate(const std::optional<std::string>& text);
  void pleaseConnect();
  void writeMessage();  // the please-connect message in the current language and direction
  void showPolicy(const std::string& html);
  void placeThumb();  // and cuts the text to the window
  void cutText();
  void mirror(bool rightToLeft);
  void tick();
  void pointerDown(rt::MouseEvent& e);
  void pointerUp();
  void tapped(rt::MouseEvent& e);

  rt::Runtime& runtime_;
  PrivacySettings settings_;
  rt::TextField* txt_ = nullptr;
  rt::DisplayObject* btnScroll_ = nullptr;
  rt::DisplayObject* btnClose_ = nullptr;
  rt::Stage* stage_ = nullptr;  // where the pointer-up handler sits
  rt::TextFormat policyFormat_;  // the text view's format in the art
  struct ArtX {
    double txt, scroll, close;
  };
  std::optional<ArtX> artX_;  // where the art puts the text, the thumb and the close button

  bool showsMessage_ = false;
  bool _inited = false;
  bool _press = false;
  double _lastMouseY = 0;
  int _txtYs = 0;
  int _txtYm = 0;
  int _callDelay = CALL_TRY_EVERY_SEC;
  int _callCount = 0;
  std::optional<rt::Point> pressedAt_;
  std::vector<unsigned long long> requests_;
};

// Every class, child and text field of the window's art that the code relies on.
std::vector<rt::SymbolExpectation> privacyExpectations();

}  // namespace dialogs
