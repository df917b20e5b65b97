/*
 * Turns the JSON text of one symbol document into timelines and adds a message to `problems` for
 * what it finds wrong. readSymbolDocument() refuses oversized text, lets the JSON library feed
 * DomBuilder, which builds the tree and notes repeated keys, and hands the tree to a Reader.
 * Reader goes down from the document through classes, labels, children and cues, with named art
 * read first because children refer to it. Its methods report a mistake and then either keep a
 * default or drop the part, so one mistake does not hide the next. Ctx and Path carry the place
 * along for messages and duplicate look-ups.
 */
#include "runtime/symbols/SymbolReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "runtime/symbols/SvgPath.h"

namespace rt {
namespace {

using json = nlohmann::json;

// Builds the document tree like the stock parser, but remembers keys given twice in one object,
// which the stock parser silently overwrites (a typo'd copy of a label would vanish unseen).
class DomBuilder {
 public:
  // The finished tree. The pointers in stack_ and slot_ lead into it, so the builder has to stay
  // where it is while parsing runs.
  json root;
  // Sorted by path and then by key, which lets Reader::duplicatesAt() find the keys of one object
  // as one run.
  std::set<std::pair<std::string, std::string>> duplicates;  // (object path, key)
  // Set by parse_error() and also by open() when it gives up. `tooDeep` tells the two apart, which
  // is why readSymbolDocument() looks at that one first.
  bool failed = false;
  bool tooDeep = false;
  size_t errorPosition = 0;
  std::string errorText;

  // The parser calls these handlers as it meets each value; true lets it go on, false stops it.
  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(json::number_integer_t v) { return put(v); }
  bool number_unsigned(json::number_unsigned_t v) { return put(v); }
  bool number_float(json::number_float_t v, const std::string&) { return put(v); }
  // The lexer's buffer is its own again at the next token, so the text can be taken.
  bool string(std::string& v) { return put(std::move(v)); }
  bool binary(json::binary_t&) { return true; }  // never produced by JSON text
  bool start_object(size_t) { return open(json::object()); }
  bool start_array(size_t) { return open(json::array()); }
  bool end_object() { stack_.pop_back(); return true; }
  bool end_array() { stack_.pop_back(); return true; }
  // One look-up per key: the slot it finds (or makes) is where the value goes. A key given
  // again keeps the first one's place and takes the later value, as the stock parser does.
  bool key(std::string& k) {
    // A new slot holds null until insert() fills it. With a key given again, the old value stays
    // in the slot until the new one overwrites it whole.
    auto [at, fresh] = stack_.back().value->get_ref<json::object_t&>().try_emplace(std::move(k));
    // The innermost open container is the object the key stands in, so the path of the whole stack
    // names that object.
    if (!fresh) duplicates.emplace(pathOf(stack_.size()), at->first);
    slot_ = &at->second;
    slotKey_ = &at->first;
    return true;
  }
  // Keeps what the message needs and ends the parse. The error comes in as an argument here and is
  // not thrown.
  bool parse_error(size_t position, const std::string&, const json::exception& e) {
    failed = true;
    errorPosition = position;
    errorText = e.what();
    return false;
  }

 private:
  // Where each open container sits in its parent: a key or an index, spelt out as a path
  // ("/classes/3/children") only for a key given twice.
  struct Open {
    // Valid while the container is open: values of an object sit in map nodes that do not move,
    // and an open container in an array is its last element, with nothing appended until it
    // closes.
    json* value;
    const std::string* key;  // in its parent object, or null in an array (or for the root)
    size_t index;
  };

  // Starts at 1 because the root has neither key nor index: the root object gives an empty path,
  // and the fourth class gives "/classes/3".
  std::string pathOf(size_t depth) const {
    std::string path;
    for (size_t i = 1; i < depth; ++i)
      path += "/" + (stack_[i].key ? *stack_[i].key : std::to_string(stack_[i].index));
    return path;
  }

  // Puts a value where the parser now stands: at the root, at the end of an array, or in the slot
  // key() has found. The place it returns becomes the new level in open(); put() has no use for
  // it.
  Open insert(json v) {
    if (stack_.empty()) {
      root = std::move(v);
      return {&root, nullptr, 0};
    }
    json& top = *stack_.back().value;
    if (top.is_array()) {
      const size_t index = top.size();
      top.push_back(std::move(v));
      return {&top.back(), nullptr, index};
    }
    *slot_ = std::move(v);
    return {slot_, slotKey_, 0};
  }
  bool put(json v) {
    insert(std::move(v));
    return true;
  }
  bool open(json v) {
    // Each level is kept on the stack: a document of deep brackets would otherwise grow without end.
    if (stack_.size() >= static_cast<size_t>(SymbolLimits::kMaxNesting)) {
      // The parser does not call parse_error() when a handler itself refuses, so both flags have
      // to be set here.
      failed = tooDeep = true;
      return false;
    }
    stack_.push_back(insert(std::move(v)));
    return true;
  }

  std::vector<Open> stack_;
  // Set by key() and used by the value that follows. The keys of a nested object overwrite it, but
  // by then that object is already in its place.
  json* slot_ = nullptr;               // where the value of the key just read goes
  const std::string* slotKey_ = nullptr;  // that key, as the object holds it
};

// Optimal string alignment distance: a swapped pair ("frmaes") counts as one edit.
size_t editDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i characters of `a` and the first j of `b`. The
  // first row and column stand for insertions or deletions alone.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two neighbours swapped: turning "frmaes" into "frames" costs 1 this way, where two
      // replacements would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// A value as JSON text for a message, 40 bytes long at most: 37 of the text and the three dots.
std::string shown(const json& v) {
  std::string s = v.dump();
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// A whole number that fits an int, or nothing. The JSON library stores non-negative integers as
// unsigned and counts them as integers too, so the unsigned case is tested first. A number written
// 2.0 is a float there and is refused.
std::optional<int> asInt(const json& v) {
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    if (u <= static_cast<uint64_t>(INT_MAX)) return static_cast<int>(u);
  } else if (v.is_number_integer()) {
    auto i = v.get<int64_t>();
    if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
  }
  return std::nullopt;
}

bool withinCoordinates(double v) { return std::isfinite(v) && std::fabs(v) <= SymbolLimits::kMaxCoordinate; }

// Exactly `n` numbers, each within the coordinate limit, or nothing at all. Callers can therefore
// index up to n - 1 without looking at the size.
std::optional<std::vector<double>> asNumbers(const json& v, size_t n) {
  if (!v.is_array() || v.size() != n) return std::nullopt;
  std::vector<double> out;
  for (const auto& e : v) {
    if (!e.is_number() || !withinCoordinates(e.get<double>())) return std::nullopt;
    out.push_back(e.get<double>());
  }
  return out;
}

// Where in a document a problem is ("<origin>: <class>: child 'x': ..."), spelt out only when a
// problem is told: sound art is read at every start, and spelling out the place of every part
// (with Path below) was a tenth of the read. A part lives on the reader's stack below the parts
// it names.
struct Ctx {
  // Points at the part above without owning it, so a Ctx must not outlive the one it was made
  // from. A chain of temporaries, as in `a / "b" / "c"`, is good until the end of its full
  // expression.
  const Ctx* parent = nullptr;
  std::string part;
  Ctx operator/(std::string next) const { return {this, std::move(next)}; }
  std::string where() const { return parent ? parent->where() + ": " + part : part; }
};

// A value's place in the document ("/classes/3/children/0"), as the parser names objects that
// give a key twice; spelt out only when the document has such a key.
struct Path {
  // The same rule of lifetime as in Ctx. The root's part is empty, so "classes" below it reads
  // "/classes", the spelling DomBuilder::pathOf() gives; the two have to agree for duplicates to
  // be found.
  const Path* parent = nullptr;
  std::string part;
  Path operator/(std::string next) const { return {this, std::move(next)}; }
  std::string str() const { return parent ? parent->str() + "/" + part : part; }
};

using Keys = std::initializer_list<std::string_view>;

// Which of the kind-giving keys an object has (the first two, in the order asked): a value is
// of one kind only, and the reader says which two it found when it has more.
struct Kinds {
  std::string_view found[2];
  size_t size = 0;
};
Kinds kindsOf(const json& v, Keys kinds) {
  Kinds out;
  for (std::string_view k : kinds)
    if (out.size < 2 && v.contains(k)) out.found[out.size++] = k;
  return out;
}

// The properties each kind of object may have; cues pass their lists in readCue(). checkKeys()
// reports any other and takes its suggestions from the same list, so a property newly read by
// Reader has to be added to its list too.
const Keys kTopKeys = {"art", "classes"};
const Keys kClassKeys = {"class", "frames", "labels", "children", "cues"};
const Keys kChildKeys = {"name", "clip", "shape", "art", "text", "frames", "x", "y",
                         "scaleX", "scaleY", "rotation", "alpha", "keys", "visible", "mouseEnabled", "pin"};
const Keys kKeyKeys = {"frame", "x", "y", "scaleX", "scaleY", "rotation", "alpha"};
const Keys kPrimitiveKeys = {"rect", "r", "ellipse", "circle", "path", "fill", "stroke", "width", "opacity"};
const Keys kGradientKeys = {"linear", "radial", "stops"};
const Keys kTextKeys = {"width", "height", "size", "bold", "color", "align",
                        "font", "text", "wrap", "multiline", "leading"};

// Reads one parsed document. A new Reader is made for each, so art named in one document is
// unknown in the next.
class Reader {
 public:
  Reader(const DomBuilder& dom, const std::string& origin, std::vector<std::string>& problems)
      : dom_(dom), doc_{nullptr, origin}, problems_(problems) {}

  std::vector<std::shared_ptr<Timeline>> read() {
    const json& root = dom_.root;
    if (!root.is_object()) {
      problem(doc_, "the document must be an object with \"classes\"");
      return {};
    }
    checkKeys(root, root_, doc_, kTopKeys);
    // Art goes first: readChild() looks names up in art_ and would otherwise report each of them
    // as unknown.
    if (auto it = root.find("art"); it != root.end()) readArtSection(*it);
    auto classes = root.find("classes");
    if (classes == root.end()) {
      problem(doc_, "missing \"classes\"");
      return {};
    }
    if (!classes->is_array()) {
      problem(doc_, "\"classes\" must be an array of clip classes");
      return {};
    }
    std::vector<std::shared_ptr<Timeline>> out;
    const Path classesPath = root_ / "classes";
    // A null result has already been reported. The remaining classes are still read, each under
    // its index in the document.
    for (size_t i = 0; i < classes->size(); ++i)
      if (auto t = readClass((*classes)[i], classesPath / std::to_string(i), i)) out.push_back(std::move(t));
    return out;
  }

 private:
  // What one class needs while its parts are read.
  struct Scope {
    Timeline& t;
    Ctx c;
    // False while the class has no usable "frames"; frame numbers are then tested against
    // kMaxFrames instead of totalFrames.
    bool framesKnown;
    int highest = 1;  // the highest frame mentioned, standing in for an unusable "frames"

    // Accepting a frame also raises `highest`. With "frames" missing, a label on 12 and a child on
    // [3, 20] make the class 20 frames long, so the one mistake is not reported again for each
    // frame number.
    bool inRange(int f) {
      if (f < 1 || f > (framesKnown ? t.totalFrames : SymbolLimits::kMaxFrames)) return false;
      highest = std::max(highest, f);
      return true;
    }
    std::string range() const {
      return "1.." + std::to_string(framesKnown ? t.totalFrames : SymbolLimits::kMaxFrames);
    }
  };

  void problem(const Ctx& c, const std::string& what) { problems_.push_back(c.where() + ": " + what); }

  std::vector<std::string> duplicatesAt(const Path& path) const {
    std::vector<std::string> out;
    // Returns before the path is spelt out, which costs strings that a document without repeated
    // keys does not need.
    if (dom_.duplicates.empty()) return out;
    const std::string at = path.str();
    // The empty string sorts before any other key, so the search starts at the first pair with
    // this path.
    for (auto it = dom_.duplicates.lower_bound({at, ""}); it != dom_.duplicates.end() && it->first == at; ++it)
      out.push_back(it->second);
    return out;
  }

  // Reports but rejects nothing: the caller goes on with the properties it knows, and an unknown
  // one has no effect on the result.
  void checkKeys(const json& obj, const Path& path, const Ctx& c, Keys known) {
    for (const auto& [k, v] : obj.items()) {
      if (std::find(known.begin(), known.end(), k) != known.end()) continue;
      std::string msg = "unknown property '" + k + "'";
      std::string_view best;
      // A name counts as meant when it is at most two edits away and fewer than the key has
      // letters. "z" is one edit from "x", but that is its whole length, so nothing is suggested.
      // Of equally near names the first in the list is taken.
      size_t bestDistance = 3;
      for (auto candidate : known)
        if (size_t d = editDistance(k, candidate); d < bestDistance && d < k.size()) {
          best = candidate;
          bestDistance = d;
        }
      if (!best.empty()) msg += " (did you mean '" + std::string(best) + "'?)";
      problem(c, msg);
    }
    for (const auto& k : duplicatesAt(path)) problem(c, "property '" + k + "' given twice");
  }

  // True when a usable number was stored. An absent property and a bad one both give false and
  // leave `out` alone, so callers set the default beforehand and test narrower ranges only after
  // true.
  bool readNumber(const json& obj, std::string_view key, const Ctx& c, double& out,
                  double maxMagnitude = SymbolLimits::kMaxCoordinate) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    if (!it->is_number()) {
      problem(c, "\"" + std::string(key) + "\" must be a number, not " + shown(*it));
      return false;
    }
    const double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > maxMagnitude) {
      const std::string bound = std::to_string(static_cast<long long>(maxMagnitude));
      problem(c, "\"" + std::string(key) + "\" must be within -" + bound + ".." + bound + ", not " + shown(*it));
      return false;
    }
    out = v;
    return true;
  }

  bool readBool(const json& obj, std::string_view key, const Ctx& c, bool& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    if (!it->is_boolean()) {
      problem(c, "\"" + std::string(key) + "\" must be true or false, not " + shown(*it));
      return false;
    }
    out = it->get<bool>();
    return true;
  }

  // Works like readNumber(): false for absent or bad, with `out` untouched. With `allowEmpty`
  // false an empty string counts as bad and is reported.
  bool readString(const json& obj, std::string_view key, const Ctx& c, std::string& out, bool allowEmpty = true) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    if (!it->is_string() || (!allowEmpty && it->get_ref<const std::string&>().empty())) {
      problem(c, "\"" + std::string(key) + "\" must be " + (allowEmpty ? "a string" : "a non-empty string") +
                     ", not " + shown(*it));
      return false;
    }
    out = it->get<std::string>();
    return true;
  }

  // --- art ---

  void readArtSection(const json& section) {
    if (!section.is_object()) {
      problem(doc_, "\"art\" must be an object of name: [primitive, ...]");
      return;
    }
    for (const auto& k : duplicatesAt(root_ / "art")) problem(doc_ / ("art '" + k + "'"), "defined twice");
    for (const auto& [name, v] : section.items())
      art_[name] = readArt(v, root_ / "art" / name, doc_ / ("art '" + name + "'"), "item");
  }

  // Always yields art (possibly empty), so a broken drawing is reported once and not again by
  // every child that uses it.
  std::shared_ptr<const VectorArt> readArt(const json& v, const Path& path, const Ctx& c,
                                           const std::string& itemWord) {
    // A lone object is taken as a drawing of one primitive. In a list, a primitive that fails is
    // left out and the others stay, so the drawing may come out with fewer items than written.
    std::vector<VectorPrimitive> items;
    if (v.is_object()) {
      if (auto p = readPrimitive(v, path, c)) items.push_back(std::move(*p));
    } else if (v.is_array()) {
      if (v.empty()) problem(c, "has no primitives");
      for (size_t i = 0; i < v.size(); ++i)
        if (auto p = readPrimitive(v[i], path / std::to_string(i), c / (itemWord + " #" + std::to_string(i + 1))))
          items.push_back(std::move(*p));
    } else {
      problem(c, "art must be a primitive or a list of primitives, not " + shown(v));
    }
    return std::make_shared<const VectorArt>(std::move(items));
  }

  std::optional<VectorPrimitive> readPrimitive(const json& v, const Path& path, const Ctx& c) {
    if (!v.is_object()) {
      problem(c, "a primitive must be an object, not " + shown(v));
      return std::nullopt;
    }
    checkKeys(v, path, c, kPrimitiveKeys);
    const Kinds kinds = kindsOf(v, {"rect", "ellipse", "circle", "path"});
    if (kinds.size == 0) {
      problem(c, "needs one of \"rect\", \"ellipse\", \"circle\" or \"path\"");
      return std::nullopt;
    }
    if (kinds.size > 1) {
      problem(c, "has both \"" + std::string(kinds.found[0]) + "\" and \"" + std::string(kinds.found[1]) + "\"");
      return std::nullopt;
    }
    VectorPrimitive p;
    const std::string kind(kinds.found[0]);
    const json& g = v[kind];
    // Cleared at a mistake instead of returning at once, so a single load tells what else is wrong
    // with the primitive before it is dropped at the end. A number that readNumber() refuses is
    // reported there and leaves both `ok` and the default as they were.
    bool ok = true;
    if (kind == "rect") {
      auto n = asNumbers(g, 4);
      if (!n || (*n)[2] < 0 || (*n)[3] < 0) {
        problem(c, "\"rect\" must be [x, y, width, height] with no negative size, not " + shown(g));
        ok = false;
      } else {
        p.kind = VectorPrimitive::Kind::Rect;
        p.box = {(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
      }
      if (readNumber(v, "r", c, p.cornerRadius) && p.cornerRadius < 0) {
        problem(c, "\"r\" must not be negative");
        ok = false;
      }
    } else if (kind == "ellipse" || kind == "circle") {
      bool circle = kind == "circle";
      auto n = asNumbers(g, circle ? 3 : 4);
      if (!n || (*n)[2] < 0 || (!circle && (*n)[3] < 0)) {
        problem(c, circle ? "\"circle\" must be [cx, cy, r] with r not negative, not " + shown(g)
                          : "\"ellipse\" must be [cx, cy, rx, ry] with no negative radius, not " + shown(g));
        ok = false;
      } else {
        // Ellipses are stored by their bounding box: the circle [10, 20, 5] becomes x 5, y 15,
        // width 10 and height 10.
        double rx = (*n)[2], ry = circle ? rx : (*n)[3];
        p.kind = VectorPrimitive::Kind::Ellipse;
        p.box = {(*n)[0] - rx, (*n)[1] - ry, 2 * rx, 2 * ry};
      }
    } else {
      if (!g.is_string()) {
        problem(c, "\"path\" must be SVG path data, not " + shown(g));
        ok = false;
      } else if (g.get_ref<const std::string&>().size() > SymbolLimits::kMaxPathBytes) {
        problem(c, "\"path\" data is " + std::to_string(g.get_ref<const std::string&>().size()) +
                       " bytes, more than " + std::to_string(SymbolLimits::kMaxPathBytes));
        ok = false;
      } else {
        // Malformed path data throws. Caught here, it costs this one primitive and the rest of the
        // document is still read.
        try {
          p.kind = VectorPrimitive::Kind::Path;
          p.path = parseSvgPath(g.get_ref<const std::string&>());
        } catch (const SvgPathError& e) {
          problem(c, std::string("bad path data: ") + e.what());
          ok = false;
        }
      }
    }
    if (kind != "rect" && v.contains("r")) {
      problem(c, "\"r\" belongs to \"rect\" only");
      ok = false;
    }
    if (auto f = v.find("fill"); f != v.end()) {
      if (auto paint = readPaint(*f, path / "fill", c)) p.fill = *paint;
      else ok = false;
    }
    if (auto s = v.find("stroke"); s != v.end()) {
      auto col = s->is_string() ? parseColor(s->get_ref<const std::string&>()) : std::nullopt;
      if (col) {
        p.stroke = Paint::solid(*col);
        // The width of a stroke that gives none. "width" is read below and replaces it, so this
        // has to come first.
        p.strokeWidth = 1;
      } else {
        problem(c, "stroke: bad colour " + shown(*s));
        ok = false;
      }
    }
    if (readNumber(v, "width", c, p.strokeWidth) && p.strokeWidth < 0) {
      problem(c, "\"width\" must not be negative");
      ok = false;
    }
    if (readNumber(v, "opacity", c, p.opacity) && (p.opacity < 0 || p.opacity > 1)) {
      problem(c, "\"opacity\" must be within 0..1");
      ok = false;
    }
    if (!ok) return std::nullopt;
    return p;
  }

  // Gives a solid colour or a gradient, or nothing after reporting one problem. Unlike
  // readPrimitive() it stops at the first mistake, apart from unknown properties, which do not
  // stop it.
  std::optional<Paint> readPaint(const json& v, const Path& path, const Ctx& c) {
    if (v.is_string()) {
      if (auto col = parseColor(v.get_ref<const std::string&>())) return Paint::solid(*col);
      problem(c, "fill: bad colour " + shown(v));
      return std::nullopt;
    }
    if (!v.is_object()) {
      problem(c, "fill must be a colour or a gradient, not " + shown(v));
      return std::nullopt;
    }
    Ctx fc = c / "fill";
    checkKeys(v, path, fc, kGradientKeys);
    bool linear = v.contains("linear"), radial = v.contains("radial");
    // Equal means that both are there or neither is, and each case has its own message.
    if (linear == radial) {
      problem(fc, linear ? "has both \"linear\" and \"radial\"" : "a gradient needs \"linear\" or \"radial\"");
      return std::nullopt;
    }
    Paint p;
    if (linear) {
      auto n = asNumbers(v["linear"], 4);
      if (!n) {
        problem(fc, "\"linear\" must be [x0, y0, x1, y1], not " + shown(v["linear"]));
        return std::nullopt;
      }
      p.kind = Paint::Kind::Linear;
      p.x0 = (*n)[0]; p.y0 = (*n)[1]; p.x1 = (*n)[2]; p.y1 = (*n)[3];
    } else {
      auto n = asNumbers(v["radial"], 3);
      if (!n || (*n)[2] < 0) {
        problem(fc, "\"radial\" must be [cx, cy, r], not " + shown(v["radial"]));
        return std::nullopt;
      }
      p.kind = Paint::Kind::Radial;
      p.x0 = (*n)[0]; p.y0 = (*n)[1]; p.radius = (*n)[2];
    }
    auto stops = v.find("stops");
    if (stops == v.end() || !stops->is_array() || stops->empty()) {
      problem(fc, "\"stops\" must be [[offset, colour], ...]");
      return std::nullopt;
    }
    // One bad stop costs the whole gradient and with it the primitive, as readPrimitive() drops a
    // primitive whose fill fails.
    for (size_t i = 0; i < stops->size(); ++i) {
      const json& s = (*stops)[i];
      Ctx sc = fc / ("stop #" + std::to_string(i + 1));
      if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_string()) {
        problem(sc, "must be [offset, colour], not " + shown(s));
        return std::nullopt;
      }
      double offset = s[0].get<double>();
      if (offset < 0 || offset > 1) {
        problem(sc, "offset must be within 0..1");
        return std::nullopt;
      }
      // Offsets may repeat but not go back: 0, 0.5, 0.5, 1 passes, while 0, 0.5, 0.4 is refused at
      // the third stop.
      if (!p.stops.empty() && offset < p.stops.back().offset) {
        problem(sc, "offset is below the one before");
        return std::nullopt;
      }
      auto col = parseColor(s[1].get_ref<const std::string&>());
      if (!col) {
        problem(sc, "bad colour " + shown(s[1]));
        return std::nullopt;
      }
      p.stops.push_back({offset, *col});
    }
    return p;
  }

  // --- classes ---

  std::shared_ptr<Timeline> readClass(const json& v, const Path& path, size_t index) {
    // Names the class by its index, counted from 0, until its name is known.
    Ctx entry = doc_ / ("classes[" + std::to_string(index) + "]");
    if (!v.is_object()) {
      problem(entry, "a clip class must be an object, not " + shown(v));
      return nullptr;
    }
    auto name = v.find("class");
    if (name == v.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
      problem(entry, "missing \"class\" name");
      return nullptr;
    }
    auto t = std::make_shared<Timeline>();
    t->className = name->get<std::string>();
    // The context hangs below doc_ and not below `entry`, so later messages give the class name in
    // place of the index. The scope refers to the timeline that `t` owns and is gone before `t` is
    // returned.
    Scope s{*t, doc_ / t->className, false};
    checkKeys(v, path, s.c, kClassKeys);

    auto frames = v.find("frames");
    if (frames == v.end()) {
      problem(s.c, "missing \"frames\"");
    } else if (auto n = asInt(*frames); !n || *n < 1 || *n > SymbolLimits::kMaxFrames) {
      problem(s.c, "\"frames\" must be a positive integer up to " + std::to_string(SymbolLimits::kMaxFrames) +
                       ", not " + shown(*frames));
    } else {
      t->totalFrames = *n;
      s.framesKnown = true;
    }

    // Labels have to be read before cues: a cue may stand on a label or go to one, and both are
    // looked up in the timeline as filled so far.
    if (auto it = v.find("labels"); it != v.end()) readLabels(*it, path / "labels", s);
    if (auto it = v.find("children"); it != v.end()) readChildren(*it, path / "children", s);
    if (auto it = v.find("cues"); it != v.end()) readCues(*it, path / "cues", s);

    // Without usable "frames" the class gets as many frames as its parts mention, and the children
    // that readChild() left open now end on the last of them.
    if (!s.framesKnown) {
      t->totalFrames = s.highest;
      for (auto& child : t->children)
        if (child.lastFrame < child.firstFrame) child.lastFrame = t->totalFrames;
    }
    return t;
  }

  void readLabels(const json& v, const Path& path, Scope& s) {
    if (!v.is_object()) {
      problem(s.c, "\"labels\" must be an object of name: frame");
      return;
    }
    for (const auto& k : duplicatesAt(path)) problem(s.c, "duplicate label '" + k + "'");
    for (const auto& [name, f] : v.items()) {
      if (name.empty()) {
        problem(s.c, "a label needs a name");
        continue;
      }
      auto frame = asInt(f);
      if (!frame) {
        problem(s.c, "label '" + name + "' must have a frame number, not " + shown(f));
        continue;
      }
      if (!s.inRange(*frame)) {
        problem(s.c, "label '" + name + "' on frame " + std::to_string(*frame) + " is outside " + s.range());
        continue;
      }
      s.t.labels.emplace_back(name, *frame);
    }
    // The JSON object gives labels in name order, not as written. Sorting by frame brings labels
    // of one frame side by side for the check below, which reports them but keeps both.
    std::stable_sort(s.t.labels.begin(), s.t.labels.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    for (size_t i = 1; i < s.t.labels.size(); ++i)
      if (s.t.labels[i].second == s.t.labels[i - 1].second)
        problem(s.c, "labels '" + s.t.labels[i - 1].first + "' and '" + s.t.labels[i].first + "' are both on frame " +
                         std::to_string(s.t.labels[i].second));
  }

  void readChildren(const json& v, const Path& path, Scope& s) {
    if (!v.is_array()) {
      problem(s.c, "\"children\" must be an array");
      return;
    }
    // Over the limit no child is read at all. The limit also bounds the comparison of each pair
    // below.
    if (v.size() > SymbolLimits::kMaxChildren) {
      problem(s.c, "has " + std::to_string(v.size()) + " children, more than " +
                       std::to_string(SymbolLimits::kMaxChildren));
      return;
    }
    for (size_t i = 0; i < v.size(); ++i) readChild(v[i], path / std::to_string(i), i, s);
    // Two live instances of one name make getChildByName depend on depth order: an art mistake.
    auto& kids = s.t.children;
    for (size_t i = 0; i < kids.size(); ++i)
      for (size_t j = i + 1; j < kids.size(); ++j) {
        if (kids[i].name.empty() || kids[i].name != kids[j].name) continue;
        // The frames both children are on: [1, 10] and [8, 20] share 8 to 10, and the message
        // names 8.
        int lo = std::max(kids[i].firstFrame, kids[j].firstFrame);
        int hi = std::min(kids[i].lastFrame, kids[j].lastFrame);
        // An open span starts on frame 1 and will run to the last frame of the class, so it meets
        // any other span, although `hi` is still 0 here.
        bool open = kids[i].lastFrame < kids[i].firstFrame || kids[j].lastFrame < kids[j].firstFrame;
        if (lo <= hi || open)
          problem(s.c, "two children named '" + kids[i].name + "' on frame " + std::to_string(lo));
      }
  }

  // Adds the child only when its kind, content and frames are usable; each early return drops it
  // after a report. A bad placement value, key, pin or flag is reported too, but the child stays
  // with the value it had before.
  void readChild(const json& v, const Path& path, size_t index, Scope& s) {
    Ctx cc = s.c / ("child #" + std::to_string(index + 1));
    if (!v.is_object()) {
      problem(cc, "a child must be an object, not " + shown(v));
      return;
    }
    TimelineChild child;
    readString(v, "name", cc, child.name);
    // Built from s.c again and not from cc: a Ctx made from cc and stored in cc would have itself
    // as parent, and where() would recurse without end.
    if (!child.name.empty()) cc = s.c / ("child '" + child.name + "'");
    checkKeys(v, path, cc, kChildKeys);

    const Kinds kinds = kindsOf(v, {"clip", "shape", "art", "text"});
    if (kinds.size == 0) {
      problem(cc, "needs one of \"clip\", \"shape\", \"art\" or \"text\"");
      return;
    }
    if (kinds.size > 1) {
      problem(cc, "has both \"" + std::string(kinds.found[0]) + "\" and \"" + std::string(kinds.found[1]) + "\"");
      return;
    }
    const std::string kind(kinds.found[0]);
    if (kind == "clip") {
      child.kind = TimelineChild::Kind::Clip;
      if (!readString(v, "clip", cc, child.className, false)) return;
    } else if (kind == "shape") {
      child.kind = TimelineChild::Kind::Shape;
      child.art = readArt(v["shape"], path / "shape", cc / "shape", "item");
    } else if (kind == "art") {
      // Named art is a shape too. Children that use one name share a single drawing, while an
      // inline "shape" gets its own.
      child.kind = TimelineChild::Kind::Shape;
      std::string artName;
      if (!readString(v, "art", cc, artName)) return;
      auto it = art_.find(artName);
      if (it == art_.end()) {
        problem(cc, "unknown art '" + artName + "'");
        return;
      }
      child.art = it->second;
    } else {
      child.kind = TimelineChild::Kind::Text;
      if (!readText(v["text"], path / "text", cc / "text", child.text)) return;
    }

    // A span left open (last < first) is closed once an unusable "frames" of the class is replaced.
    child.firstFrame = 1;
    child.lastFrame = s.framesKnown ? s.t.totalFrames : 0;
    if (auto f = v.find("frames"); f != v.end()) {
      std::optional<int> a, b;
      if (f->is_array() && f->size() == 2) {
        a = asInt((*f)[0]);
        b = asInt((*f)[1]);
      } else {
        // A single number is a span of one frame: 5 means [5, 5].
        a = b = asInt(*f);
      }
      if (!a || !b) {
        problem(cc, "\"frames\" must be a frame number or [first, last], not " + shown(*f));
        return;
      }
      std::string span = "[" + std::to_string(*a) + ", " + std::to_string(*b) + "]";
      // Has to be refused here, as a last frame below the first is the mark of an open span and
      // would later be stretched to the end of the class.
      if (*a > *b) {
        problem(cc, "frames " + span + " run backwards");
        return;
      }
      if (!s.inRange(*a) || !s.inRange(*b)) {
        problem(cc, "frames " + span + " outside " + s.range());
        return;
      }
      child.firstFrame = *a;
      child.lastFrame = *b;
    }

    Placement base;
    readPlacement(v, cc, base);
    // The child's own placement is the key of its first frame, so `keys` is not empty when
    // readKeys() builds on its last entry.
    child.keys.push_back({child.firstFrame, base});
    if (auto k = v.find("keys"); k != v.end()) readKeys(*k, path / "keys", cc, child, s);
    readBool(v, "visible", cc, child.visible);
    readBool(v, "mouseEnabled", cc, child.mouseEnabled);
    readPin(v, cc, child);
    s.t.children.push_back(std::move(child));
  }

  void readPin(const json& v, const Ctx& c, TimelineChild& child) {
    std::string name;
    if (!readString(v, "pin", c, name)) return;
    // Each pin gives a side per axis: -1 for left or top, 1 for right or bottom, 0 for neither.
    // The message below lists the same names and has to change with this table.
    static const std::pair<std::string_view, Pin> kPins[] = {
        {"topLeft", {-1, -1}}, {"top", {0, -1}},       {"topRight", {1, -1}},   {"left", {-1, 0}},
        {"right", {1, 0}},     {"bottomLeft", {-1, 1}}, {"bottom", {0, 1}},     {"bottomRight", {1, 1}}};
    for (const auto& [n, p] : kPins)
      if (n == name) {
        child.pin = p;
        return;
      }
    problem(c, "\"pin\" must be topLeft, top, topRight, left, right, bottomLeft, bottom or bottomRight, not " +
                   shown(v.at("pin")));
  }

  void readPlacement(const json& v, const Ctx& c, Placement& p) {
    readNumber(v, "x", c, p.x);
    readNumber(v, "y", c, p.y);
    readNumber(v, "scaleX", c, p.scaleX);
    readNumber(v, "scaleY", c, p.scaleY);
    readNumber(v, "rotation", c, p.rotation);
    // Read into a copy, so that a value out of range is reported and `p` keeps the alpha it had.
    double alpha = p.alpha;
    if (readNumber(v, "alpha", c, alpha)) {
      if (alpha < 0 || alpha > 1) problem(c, "\"alpha\" must be within 0..1");
      else p.alpha = alpha;
    }
  }

  // Keys are applied in frame order; what a key leaves out it keeps from the key before.
  void readKeys(const json& v, const Path& path, const Ctx& cc, TimelineChild& child, Scope& s) {
    if (!v.is_array()) {
      problem(cc, "\"keys\" must be an array");
      return;
    }
    // Frame and index in the document of each usable key. The placements wait for a second pass,
    // because each builds on the key before it in frame order, and that need not be the order
    // written.
    std::vector<std::pair<int, size_t>> order;
    for (size_t i = 0; i < v.size(); ++i) {
      Ctx kc = cc / ("key #" + std::to_string(i + 1));
      const json& k = v[i];
      if (!k.is_object()) {
        problem(kc, "a key must be an object, not " + shown(k));
        continue;
      }
      checkKeys(k, path / std::to_string(i), kc, kKeyKeys);
      auto f = k.find("frame");
      auto frame = f == k.end() ? std::nullopt : asInt(*f);
      if (!frame) {
        problem(kc, "needs a \"frame\" number");
        continue;
      }
      // An open span has no last frame to test against yet, so a key in it is held to the first
      // frame alone.
      bool open = child.lastFrame < child.firstFrame;
      if (*frame < child.firstFrame || (!open && *frame > child.lastFrame)) {
        problem(cc, "key frame " + std::to_string(*frame) + " outside the child's frames " +
                        std::to_string(child.firstFrame) + ".." + (open ? "" : std::to_string(child.lastFrame)));
        continue;
      }
      if (*frame == child.firstFrame) {
        problem(cc, "key frame " + std::to_string(*frame) +
                        " is the child's first frame, whose placement is the child's own");
        continue;
      }
      s.highest = std::max(s.highest, *frame);
      order.emplace_back(*frame, i);
    }
    // Pairs compare by frame and then by index, so of two keys on one frame the one written first
    // is kept and the other reported.
    std::stable_sort(order.begin(), order.end());
    for (size_t i = 0; i < order.size(); ++i) {
      if (i > 0 && order[i].first == order[i - 1].first) {
        problem(cc, "two keys on frame " + std::to_string(order[i].first));
        continue;
      }
      // Starts from a copy of the key before. For a child at x 0 with the keys {frame 5, x 10} and
      // {frame 9, alpha 0}, the key on 9 ends up with x 10 and alpha 0.
      Placement p = child.keys.back().placement;
      readPlacement(v[order[i].second], cc / ("key #" + std::to_string(order[i].second + 1)), p);
      child.keys.push_back({order[i].first, p});
    }
  }

  bool readText(const json& v, const Path& path, const Ctx& c, TextFieldSpec& field) {
    if (!v.is_object()) {
      problem(c, "must be an object, not " + shown(v));
      return false;
    }
    checkKeys(v, path, c, kTextKeys);
    // Counted after checkKeys(), so an unknown property is reported without costing the field. Any
    // problem from here on makes the result false, and readChild() then drops the child.
    size_t before = problems_.size();
    readNumber(v, "width", c, field.width);
    readNumber(v, "height", c, field.height);
    if (field.width < 0 || field.height < 0) problem(c, "\"width\" and \"height\" must not be negative");
    if (readNumber(v, "size", c, field.format.size, SymbolLimits::kMaxTextSize) && field.format.size <= 0)
      problem(c, "\"size\" must be positive");
    readBool(v, "bold", c, field.format.bold);
    if (auto col = v.find("color"); col != v.end()) {
      // parseColor() also takes a colour with alpha, which the length test below refuses for text.
      // "#ff8000" is stored as the number 0xff8000.
      auto parsed = col->is_string() ? parseColor(col->get_ref<const std::string&>()) : std::nullopt;
      if (!parsed || col->get_ref<const std::string&>().size() != 7)
        problem(c, "\"color\" must be \"#rrggbb\", not " + shown(*col));
      else
        field.format.color = (uint32_t{parsed->r} << 16) | (uint32_t{parsed->g} << 8) | parsed->b;
    }
    std::string align;
    if (readString(v, "align", c, align)) {
      if (align == "left") field.format.align = TextAlign::Left;
      else if (align == "center") field.format.align = TextAlign::Center;
      else if (align == "right") field.format.align = TextAlign::Right;
      else problem(c, "\"align\" must be \"left\", \"center\" or \"right\", not \"" + align + "\"");
    }
    readString(v, "font", c, field.format.font, false);
    readString(v, "text", c, field.text);
    readBool(v, "wrap", c, field.wordWrap);
    readBool(v, "multiline", c, field.multiline);
    readNumber(v, "leading", c, field.format.leading, SymbolLimits::kMaxTextSize);
    return problems_.size() == before;
  }

  // --- cues ---

  void readCues(const json& v, const Path& path, Scope& s) {
    if (!v.is_object()) {
      problem(s.c, "\"cues\" must be an object of frame: [cue, ...]");
      return;
    }
    for (const auto& k : duplicatesAt(path)) problem(s.c, "cues of '" + k + "' given twice");
    for (const auto& [key, list] : v.items()) {
      int frame = 0;
      // At most nine digits, a number that fits an int, so std::stoi cannot fail on it. A key that
      // passes is a frame number even when a label is spelt the same; a longer run of digits is
      // looked up as a label.
      bool numeric = !key.empty() && key.size() <= 9 && std::all_of(key.begin(), key.end(), [](char ch) {
        return ch >= '0' && ch <= '9';
      });
      if (numeric) {
        frame = std::stoi(key);
        if (!s.inRange(frame)) {
          problem(s.c, "cues on frame " + key + " outside " + s.range());
          continue;
        }
      } else if (auto f = s.t.frameOfLabel(key)) {
        frame = *f;
      } else {
        problem(s.c, "cue frame '" + key + "' is neither a frame number nor a label");
        continue;
      }
      Ctx fc = s.c / ("frame " + std::to_string(frame));
      const Path listPath = path / key;
      // One frame can be filled from two keys, its number and a label on it. The cues then share
      // one list, in the order of the keys as text, so those under "12" come before those under
      // "open".
      auto& cues = s.t.cues[frame];
      if (list.is_array()) {
        for (size_t i = 0; i < list.size(); ++i)
          if (auto cue = readCue(list[i], listPath / std::to_string(i), fc, s)) cues.push_back(*cue);
      } else if (auto cue = readCue(list, listPath, fc, s)) {
        cues.push_back(*cue);
      }
      // The look-up above made an entry for the frame. It is taken out again when no cue was
      // usable, so frames in the map have at least one.
      if (cues.empty()) s.t.cues.erase(frame);
    }
  }

  // A bare word gives stop or play, an object gives goto, sound or call. Nothing comes back once a
  // problem was reported, except for an unknown or repeated property, which leaves the cue in
  // place.
  std::optional<Cue> readCue(const json& v, const Path& path, const Ctx& fc, Scope& s) {
    Cue cue;
    if (v.is_string()) {
      const auto& word = v.get_ref<const std::string&>();
      if (word == "stop") cue.kind = Cue::Kind::Stop;
      else if (word == "play") cue.kind = Cue::Kind::Play;
      else {
        problem(fc, "unknown cue kind '" + word + "'");
        return std::nullopt;
      }
      return cue;
    }
    if (!v.is_object()) {
      problem(fc, "a cue must be a name or an object, not " + shown(v));
      return std::nullopt;
    }
    const Kinds kinds = kindsOf(v, {"goto", "sound", "call"});
    if (kinds.size == 0) {
      // An object without a known kind is told by its first key in name order. An empty one has no
      // key to show, hence the separate message.
      problem(fc, v.empty() ? "empty cue" : "unknown cue kind '" + v.begin().key() + "'");
      return std::nullopt;
    }
    if (kinds.size > 1) {
      problem(fc, "cue has both \"" + std::string(kinds.found[0]) + "\" and \"" + std::string(kinds.found[1]) + "\"");
      return std::nullopt;
    }
    const std::string kind(kinds.found[0]);
    if (kind == "goto") checkKeys(v, path, fc, {"goto", "play"});
    else if (kind == "sound") checkKeys(v, path, fc, {"sound"});
    else checkKeys(v, path, fc, {"call", "after"});
    size_t before = problems_.size();  // an unknown property is reported but keeps the cue
    if (kind == "goto") {
      bool play = false;
      readBool(v, "play", fc, play);
      // A goto without "play" stops on its target.
      cue.kind = play ? Cue::Kind::GotoAndPlay : Cue::Kind::GotoAndStop;
      const json& target = v["goto"];
      if (auto f = asInt(target)) {
        // Besides testing the range, this lets a goto raise the highest frame mentioned, so its
        // target exists in a class without usable "frames". A bad frame is still stored, but the
        // count of problems below drops the cue.
        if (!s.inRange(*f)) problem(fc, "goto frame " + std::to_string(*f) + " outside " + s.range());
        cue.frame = *f;
      } else if (target.is_string()) {
        cue.name = target.get<std::string>();
        // The labels of the class are complete by now, so a jump to a label on a later frame is
        // found as well.
        if (!s.t.frameOfLabel(cue.name)) problem(fc, "goto unknown label '" + cue.name + "'");
      } else {
        problem(fc, "\"goto\" must be a frame number or a label, not " + shown(target));
      }
    } else if (kind == "sound") {
      cue.kind = Cue::Kind::Sound;
      readString(v, "sound", fc, cue.name, false);
    } else {
      cue.kind = Cue::Kind::Call;
      readString(v, "call", fc, cue.name, false);
      if (auto a = v.find("after"); a != v.end()) {
        auto ms = asInt(*a);
        if (!ms || *ms < 0) problem(fc, "\"after\" must be a whole number of milliseconds, not " + shown(*a));
        else cue.delay = Millis(*ms);
      }
    }
    if (problems_.size() != before) return std::nullopt;
    return cue;
  }

  // Held by reference like `problems_`, so both have to outlive the Reader.
  const DomBuilder& dom_;
  Ctx doc_;
  const Path root_;
  std::vector<std::string>& problems_;
  // The drawings of the "art" section by name. A broken one has an entry too, so children that use
  // it are not reported as well.
  std::map<std::string, std::shared_ptr<const VectorArt>> art_;
};

}  // namespace

// Takes #rrggbb or #rrggbbaa with hex digits in either case; any other text gives nothing.
std::optional<Color> parseColor(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Alpha stays 255 unless a fourth pair is given: "#ff800080" gives 255, 128, 0 and 128.
  uint8_t parts[4] = {0, 0, 0, 255};
  // `i` steps over the pairs after the '#': 0, 2, 4 for seven characters, and 6 as well for nine.
  // That keeps i + 2 inside the text.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    parts[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

std::vector<std::shared_ptr<Timeline>> readSymbolDocument(std::string_view text, const std::string& origin,
                                                          std::vector<std::string>& problems) {
  if (text.size() > SymbolLimits::kMaxFileBytes) {
    problems.push_back(origin + ": is " + std::to_string(text.size()) + " bytes, more than " +
                       std::to_string(SymbolLimits::kMaxFileBytes));
    return {};
  }
  DomBuilder dom;
  // The result is not needed: a parse that stops early has set dom.failed, either in parse_error()
  // or in open().
  json::sax_parse(text.data(), text.data() + text.size(), &dom);
  if (dom.tooDeep) {
    problems.push_back(origin + ": nests brackets deeper than " + std::to_string(SymbolLimits::kMaxNesting) +
                       " levels");
    return {};
  }
  if (dom.failed) {
    // The parser stops after the offending token; a string token is pointed at by its opening quote.
    size_t at = std::min(dom.errorPosition == 0 ? 0 : dom.errorPosition - 1, text.size());
    if (at < text.size() && text[at] == '"' && at > 0) {
      size_t j = at;
      while (j > 0) {
        --j;
        // Counts the backslashes before the quote. After an odd number the quote is escaped and
        // belongs to the string; after an even number they pair up among themselves and the quote
        // is a real one.
        size_t slashes = 0;
        while (j >= slashes + 1 && text[j - slashes - 1] == '\\') ++slashes;
        if (text[j] == '"' && slashes % 2 == 0) break;
      }
      if (text[j] == '"') at = j;
    }
    size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    // Searches from the character before the error, so an error at a newline belongs to the line
    // which that newline ends. At offset 0 there is no character before, and at - 1 would wrap
    // around.
    size_t lineStart = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    // Counted from 1, in bytes. In a text of "{", a newline, two spaces and "x", the x is at
    // offset 4 and its line starts at 2, so the column is 4 - 2 + 1 = 3.
    size_t column = at - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    std::string detail = dom.errorText;
    // The JSON library's message begins with a place of its own, which would stand beside the one
    // worked out here, so what follows the colon after "column" is kept. A message without that
    // word is left whole.
    if (auto colon = detail.find(": ", detail.find("column")); colon != std::string::npos) detail = detail.substr(colon + 2);
    // 13 is the length of "syntax error ", which the message below already says in its own words.
    if (detail.rfind("syntax error ", 0) == 0) detail = detail.substr(13);
    problems.push_back(origin + ": JSON syntax error at line " + std::to_string(line) + ", column " +
                       std::to_string(column) + ": " + detail);
    return {};
  }
  // Classes may come back together with problems, so a caller has to look at `problems` to know
  // whether the document was sound.
  return Reader(dom, origin, problems).read();
}

}  // namespace rt
