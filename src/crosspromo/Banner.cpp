/*
 * Shows promoted games inside a holder clip, either as a carousel of one game at a time or as a
 * fixed row of three thumbnails. Server answers fill a "next" set of data and frames while the
 * current set stays on screen. After a delay, show() makes the next set current, builds the layout
 * and asks for another campaign to use later. In the carousel, frame ticks and arrows both go
 * through step(), which picks the game, its picture and its impression. hide() drops the current
 * set but keeps the carousel's skin for reuse.
 */
#include "crosspromo/Banner.h"

#include "crosspromo/Protocol.h"
#include "crosspromo/localization/LocLUMIVEX.h"
#include "localization/core/Unicode.h"
#include "runtime/Runtime.h"
#include "runtime/Shape.h"
#include "runtime/TextField.h"
#include "runtime/Trace.h"

namespace crosspromo {
namespace {

constexpr std::string_view kTick = "Banner.carousel";
// The skin's unscaled size. The placement code takes its origin to be the middle of its top edge.
constexpr double kSkinWidth = 290;
constexpr double kSkinHeight = 240;

// A value as received, as text (ids are compared as text).
std::string text(const nlohmann::json& j, const char* name) {
  auto it = j.is_object() ? j.find(name) : j.end();
  if (it == j.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  // A number is written out, so an id sent as 42 equals one sent as "42".
  return it->dump();
}

}  // namespace

Banner::Banner(rt::Runtime& runtime, BannerLink link) : runtime_(runtime), link_(std::move(link)) {}

Banner::~Banner() {
  *alive_ = false;
  // Pending calls and the frame listener capture this, so they must not outlive the banner. The
  // holder can, so the clips are taken out of it too.
  for (rt::TaskId id : pendingShows_) runtime_.juggler().cancel(id);
  runtime_.frames().removeEventListener(rt::Event::ENTER_FRAME, kTick);
  removeBack();
}

// The pointer leads into dataLoaded_ and is valid only until that is replaced or reset. Null means
// nothing is loaded or the list is not an array.
const nlohmann::json* Banner::games() const {
  if (!dataLoaded_) return nullptr;
  auto it = dataLoaded_->find("games");
  return it != dataLoaded_->end() && it->is_array() ? &*it : nullptr;
}

void Banner::authAnswer(const nlohmann::json& answer) {
  // Made before the campaign is checked, so an answer without banners still brings new
  // backgrounds. Only buildLayout1() uses them.
  bgH_ = std::make_shared<Background>(runtime_, "horizontal", answer, link_.uploads);
  bgV_ = std::make_shared<Background>(runtime_, "vertical", answer, link_.uploads);
  auto banners = answer.find("banners");
  if (banners == answer.end() || !banners->is_object()) {
    dataNextLoaded_.reset();
    return;
  }
  dataNextLoaded_ = *banners;
  makeFrames(*banners);
}

void Banner::campaignAnswer(const nlohmann::json& campaign) {
  dataNextLoaded_ = campaign;
  makeFrames(campaign);
}

void Banner::makeFrames(const nlohmann::json& campaign) {
  auto list = campaign.find("games");
  if (list == campaign.end() || !list->is_array()) return;
  // The smaller count wins, so a total of 10 with 4 games listed reads 4 and never runs past the
  // list.
  const long long total = std::min<long long>(protocol::integerField(campaign, "total"), static_cast<long long>(list->size()));
  const bool layout1 = link_.bannerVersion && link_.bannerVersion() == 1;
  // Only the first kShownFrames frames of a campaign ever show a picture (both layouts), so no
  // frame is made, and no picture fetched, beyond them: a campaign of a thousand games costs
  // three pictures, not a thousand.
  for (long long i = 0; i < total && iconsNext_.size() < kShownFrames; ++i) {
    const nlohmann::json& g = (*list)[static_cast<size_t>(i)];
    Frame1::Values v;
    v.game_id = text(g, "game_id");
    v.icon = link_.uploads ? link_.uploads(text(g, "icon")) : text(g, "icon");
    v.udid = link_.udid ? link_.udid() : "";
    v.campaign_id = text(g, "campaign_id");
    v.market = text(g, "market_url");
    v.master_id = link_.masterId ? link_.masterId() : 0;
    v.size = layout1 ? params_.thumbSize : kIconSize;
    auto frame = std::make_shared<Frame1>(runtime_, std::move(v));
    frame->onTap([this](Frame1& f) { tap(f); });
    // A picture can finish loading after the banner is gone; the expired token then stops the
    // callback from touching it.
    std::weak_ptr<bool> alive = alive_;
    Frame1* raw = frame.get();
    frame->load([this, alive, raw] {
      if (!alive.expired()) iconLoadedUpdBanner(*raw);
    });
    iconsNext_.push_back(std::move(frame));
  }
}

void Banner::show(const BannerPlacement& placement) {
  // The old banner goes at once, while the new one waits for the delay. link_.hide, when set,
  // takes the place of the direct call.
  if (back_) {
    if (link_.hide) link_.hide();
    else hide();
  }
  root_ = placement.holder;
  // The holder may die during the delay, so root_ is used only while this weak pointer is alive.
  rootAlive_ = root_ ? root_->weak_from_this() : std::weak_ptr<rt::DisplayObject>();
  params_ = placement;
  std::weak_ptr<bool> alive = alive_;
  // The lambda needs its own task id to remove it from pendingShows_, but the id exists only once
  // delayedCall() returns. The shared slot is filled then.
  auto id = std::make_shared<rt::TaskId>(0);
  *id = runtime_.juggler().delayedCall(kShowDelay, [this, alive, id] {
    if (alive.expired()) return;
    std::erase(pendingShows_, *id);
    if (dataNextLoaded_) {
      auto g = dataNextLoaded_->find("games");
      if (g != dataNextLoaded_->end() && g->is_array() && !g->empty()) {
        dataLoaded_ = std::move(dataNextLoaded_);
        // A moved-from optional still counts as holding a value, so it is reset explicitly;
        // otherwise the next show would take it for a campaign.
        dataNextLoaded_.reset();
        icons_.swap(iconsNext_);
        iconsNext_.clear();
        // buildLayout1() throws on an unknown type. Catching it here lets the request for the next
        // campaign still go out.
        try {
          build();
        } catch (const std::exception& e) {
          rt::trace(std::string("[lumivex] ") + e.what());
        }
      }
    }
    if (link_.requestCampaign) link_.requestCampaign();
  });
  pendingShows_.push_back(*id);
}

void Banner::build() {
  if (link_.bannerVersion && link_.bannerVersion() == 1) buildLayout1();
  else buildLayout2();
}

// Also clears back_, which show() tests to tell whether a banner is up. The skin survives because
// bannerMc_ holds it.
void Banner::removeBack() {
  if (!back_) return;
  if (thumbs_ && thumbs_->parent()) thumbs_->parent()->removeChild(*thumbs_);
  if (back_->parent()) back_->parent()->removeChild(*back_);
  back_.reset();
  thumbs_.reset();
}

void Banner::hide() {
  // Without data games() returns null, so step() does nothing even though the skin's listeners
  // remain.
  dataLoaded_.reset();
  for (auto& f : icons_) f->detach();
  icons_.clear();
  if (bannerMc_) {
    if (auto* bee = bannerMc_->clip("bee")) bee->stop();
    if (auto* fx = bannerMc_->clip("fx")) fx->stop();
  }
  removeBack();
}

void Banner::buildLayout2() {
  removeBack();
  const BannerPlacement& p = params_;
  back_ = std::make_shared<rt::Clip>();
  back_->setName("lumivexBanner");
  back_->setX(p.x);
  back_->setY(p.y);
  thumbs_ = std::make_shared<rt::Clip>();
  thumbs_->setX(p.containerX);
  thumbs_->setY(p.containerY);
  thumbs_->addChild(std::make_shared<rt::Shape>(
      rt::VectorArt::filledRect({0, 0, p.containerWidth, p.containerHeight}, {255, 0, 0, 0})));
  back_->addChild(thumbs_);
  if (root_ && !rootAlive_.expired()) root_->addChild(back_);

  // Built once and reused by later shows, so the arrows and the frame listener are registered only
  // here.
  if (!bannerMc_) {
    bannerMc_ = runtime_.library().create("McLumivexBanner");
    bannerMc_->setName("carousel");
    auto arrow = [this](std::string_view name, int by) {
      if (auto* btn = bannerMc_->clip(name)) {
        btn->setButtonMode(true);
        btn->addEventListener(rt::MouseEvent::MOUSE_DOWN, "Banner.arrow", [this, by](rt::Event&) {
          step(by);
          // The pause leaves time_ as it was, so the first automatic step after it can come sooner
          // than a full kStepSeconds.
          pause_ = kArrowPauseSeconds;
        });
      }
    };
    arrow("btnRight", 1);
    arrow("btnLeft", -1);
    runtime_.frames().addEventListener(rt::Event::ENTER_FRAME, kTick, [this](rt::Event&) { tick(); });
    if (auto* mg = bannerMc_->textField("txtMG"))
      LocLUMIVEX::INS(runtime_).locText(*mg, LocLUMIVEX::IDS_TR_MORE_GAMES, 1, true, LocLUMIVEX::CASE_UP);
  }

  rt::Clip& skin = *bannerMc_;
  const int align = link_.bannerAlign ? link_.bannerAlign() : 0;
  if (p.type == "vertical") {
    // The width sets the scale. A container 145 wide gives 0.5; in a placement 400 high the skin's
    // top is then at 0, 140 or 280 for align -1, 0 or 1.
    const double scale = p.containerWidth / kSkinWidth;
    skin.setScaleX(scale);
    skin.setScaleY(scale);
    skin.setX(p.width / 2);
    if (align == -1) skin.setY(0);
    else if (align == 0) skin.setY(p.height / 2 - kSkinHeight / 2 * scale);
    else if (align == 1) skin.setY(p.height - kSkinHeight * scale);
  } else {
    // The height is set first, and the scale it produces is read back for the width to keep
    // proportions. At scale 0.5 in a placement 600 wide, x is 72.5, 300 or 527.5 for align -1, 0
    // or 1.
    skin.setHeight(p.containerHeight * 1.15);
    const double scale = skin.scaleY();
    skin.setScaleX(scale);
    skin.setY(0);
    if (align == -1) skin.setX(kSkinWidth / 2 * scale);
    else if (align == 0) skin.setX(p.width / 2);
    else if (align == 1) skin.setX(p.width - kSkinWidth / 2 * scale);
  }
  back_->addChild(bannerMc_);

  // Each build reports its games afresh. step(0) then shows the first game and starts the
  // animations.
  bannerAlreadySendedImpressions_.clear();
  pause_ = 0;
  time_ = 0;
  iconInxNow_ = 0;
  step(0);
}

void Banner::tick() {
  if (link_.appDeactivated && link_.appDeactivated()) return;
  if (!bannerMc_ || !bannerMc_->visible() || !bannerMc_->parent() || !bannerMc_->onStage()) return;
  // Time comes from the nominal frame rate, not a clock: about 0.0417 s at 24 frames a second. The
  // small addend avoids dividing by zero.
  const double dt = 1 / (runtime_.stage().frameRate() + 0.001);
  if (pause_ > 0) {
    pause_ -= dt;
    return;
  }
  time_ += dt;
  if (time_ < kStepSeconds) return;
  time_ = 0;
  step(1);
}

// Moves by `by` games and redraws; 0 redraws the current game and restarts the skin's animations.
// `overlay` says whether the icon's overlay clip plays as well.
void Banner::step(int by, bool overlay) {
  const nlohmann::json* list = games();
  if (!list || list->empty() || !bannerMc_) return;
  rt::Clip& skin = *bannerMc_;
  rt::Clip* bee = skin.clip("bee");
  if (by == 0 && bee) {
    bee->gotoAndPlay(1);
    if (auto* fx = skin.clip("fx")) fx->gotoAndPlay(1);
  }
  const int n = static_cast<int>(list->size());
  iconInxNow_ += by;
  // Wraps at both ends: with three games, one past index 2 is 0 and one before 0 is 2.
  if (iconInxNow_ >= n) iconInxNow_ = 0;
  if (iconInxNow_ < 0) iconInxNow_ = n - 1;
  const nlohmann::json& game = (*list)[static_cast<size_t>(iconInxNow_)];
  const std::string gameId = text(game, "game_id"), campaignId = text(game, "campaign_id");

  // Only the first three frames take part; a game without one shows its name alone.
  std::shared_ptr<Frame1> match;
  // Runs on after a match because every shown frame must leave its parent, or the previous picture
  // would stay under the new one.
  for (size_t i = 0; i < icons_.size() && i < kShownFrames; ++i) {
    icons_[i]->detach();
    if (!match && icons_[i]->campaign_id() == campaignId && icons_[i]->game_id() == gameId) match = icons_[i];
  }
  if (auto* txt = skin.textField("txt"))
    LocLUMIVEX::INS(runtime_).writeInArea(*txt, localization::core::toUpperCase(text(game, "name")), 1, 15);
  impression(game);
  rt::Clip* icoCont = skin.clip("icoCont");
  if (match && icoCont) {
    // Set again because the frame may have been made or laid out at layout 1's thumbnail size.
    match->setSize(kIconSize);
    icoCont->addChild(match);
  }
  if (icoCont && overlay)
    if (auto* osv = icoCont->clip("osv")) {
      // The picture was just added on top, so the overlay is raised above it before it plays.
      icoCont->setChildIndex(*osv, icoCont->numChildren() - 1);
      osv->gotoAndPlay(1);
    }
}

void Banner::impression(const nlohmann::json& game) {
  const long long campaignId = protocol::integerField(game, "campaign_id"),
                  gameId = protocol::integerField(game, "game_id");
  // The separator keeps campaign 1 with game 23 apart from campaign 12 with game 3. A pair already
  // in the set is not sent again until the next build clears it.
  const std::string key = std::to_string(campaignId) + "_" + std::to_string(gameId);
  if (!bannerAlreadySendedImpressions_.insert(key).second) return;
  if (link_.sendImpression) link_.sendImpression(campaignId, gameId);
}

void Banner::iconLoadedUpdBanner(Frame1&) {
  // Redraws the current game so that a late picture appears without moving the carousel or
  // replaying the overlay. Its impression is not repeated.
  if (bannerMc_ && bannerMc_->visible() && bannerMc_->parent()) step(0, false);
}

void Banner::buildLayout1() {
  removeBack();
  if (link_.sendImpressionLayout1 && dataLoaded_) link_.sendImpressionLayout1(*dataLoaded_);
  const BannerPlacement& p = params_;
  const bool horizontal = p.type == "horizontal", vertical = p.type == "vertical";
  double ts = p.thumbSize;
  const double along = horizontal ? p.containerWidth : p.containerHeight;
  const double across = horizontal ? p.containerHeight : p.containerWidth;
  // Three thumbnails must fit along the container, and one across it. With 300 along, 80 across
  // and no size given, 98.3 is cut to 80, and the gap becomes (300 - 240) / 4 = 15.
  if (ts == 0 || 3 * ts > along) ts = (along - 5) / 3;
  if (ts > across) ts = across;
  _thumbSeparation = (along - 3 * ts) / 4;
  for (auto& f : icons_)
    if (f->hasPicture()) f->setSize(ts);

  back_ = std::make_shared<rt::Clip>();
  back_->setName("lumivexBanner");
  back_->setX(p.x);
  back_->setY(p.y);
  if (auto& bg = horizontal ? bgH_ : bgV_) back_->addChild(bg);
  thumbs_ = std::make_shared<rt::Clip>();
  thumbs_->setX(p.containerX);
  thumbs_->setY(p.containerY);
  thumbs_->addChild(std::make_shared<rt::Shape>(
      rt::VectorArt::filledRect({0, 0, p.containerWidth, p.containerHeight}, {255, 0, 0, 0})));
  back_->addChild(thumbs_);

  // Thrown before back_ joins the holder, so a banner of unknown type is never seen; show() traces
  // the error.
  if (!horizontal && !vertical)
    throw std::runtime_error("LumiVex.construct: You need enter a valid type, it can be 'horizontal' or 'vertical'.");
  const double stepSize = ts + _thumbSeparation;
  // Equals one gap: with thumbnails of 80 and gaps of 15 the frames start at 15, 110 and 205,
  // leaving 15 at the end.
  const double start = (along - 3 * stepSize + _thumbSeparation) / 2;
  // Added last to first, so the first frame lies on top. With fewer than three frames the others
  // keep their places and the rest stay empty.
  for (int i = 2; i >= 0; --i) {
    if (static_cast<size_t>(i) >= icons_.size()) continue;
    Frame1& f = *icons_[static_cast<size_t>(i)];
    f.detach();
    f.setX(horizontal ? stepSize * i + start : (p.containerWidth - ts) / 2);
    f.setY(horizontal ? (p.containerHeight - ts) / 2 : stepSize * i + start);
    f.setSize(ts);
    thumbs_->addChild(icons_[static_cast<size_t>(i)]);
  }
  if (root_ && !rootAlive_.expired()) root_->addChild(back_);
  for (auto* bg : {bgH_.get(), bgV_.get()})
    if (bg) {
      bg->setWidth(p.width);
      bg->setHeight(p.height);
    }
}

void Banner::tap(Frame1& frame) {
  // The values are copied because the frame may be gone by the time beforeStore runs this. When
  // beforeStore is set, the click is reported and the store opened only if it calls `open`.
  auto open = [this, values = frame.values()] {
    if (link_.dispatch) link_.dispatch(BANNER_CLICKED);
    if (link_.sendClick)
      link_.sendClick(values.game_id, values.udid, std::atoll(values.campaign_id.c_str()), values.master_id);
    if (link_.openStore) link_.openStore(values.market);
  };
  if (link_.beforeStore) link_.beforeStore(open);
  else open();
}

}  // namespace crosspromo
