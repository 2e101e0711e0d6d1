/*
 * Writes the page by copying a template to the stream and putting a part in place of each name in
 * double braces. The rig part is JSON with the names, settings, failures and the first time and
 * count of every track; the frames part is the floats of all tracks as one Base64 text. The JSON
 * gives no byte offsets, so both parts walk the same table of track kinds in the same order, and a
 * track is found by adding up the sizes of those before it.
 */
#include "cli/page_writer.h"

#include <array>
#include <bit>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "cli/document_kind.h"
#include "cli/sheet_layout.h"
#include "cli/tool_fault.h"
#include "viewer/page_assets.h"

namespace chainrig::cli {
namespace {

using nlohmann::ordered_json;

// Base64Writer takes the floats' bytes as they lie in memory and swaps none.
static_assert(std::endian::native == std::endian::little,
              "the page reads its numbers as a little-endian Float32Array");

// Goes through the input once, character by character, so the ampersands of the entities it adds
// are not escaped again. Quotes are replaced too, which lets the text stand inside an attribute
// value.
std::string HtmlText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The kinds of track by their names in the rig's "frames", in their order in the frames element.
using Tracks = const std::vector<HeldTrack>& (PageData::*)() const;
// RigJson and WriteFrames both loop over this table, so a change of order here moves the JSON and
// the bytes together.
constexpr std::array<std::pair<const char*, Tracks>, 3> kTrackKinds{{
    {"corners", &PageData::cornerTracks},
    {"shown", &PageData::shownTracks},
    {"points", &PageData::pointTracks},
}};

// Leaves out the alpha.
ordered_json Color(const Rgba& c) {
  return ordered_json::array({c.red, c.green, c.blue});
}

ordered_json RigJson(const PageData& data) {
  const sim::Item& comp = data.comp();
  const Camera camera = data.camera();
  const PictureSize start = DefaultPictureSize(comp.width, comp.height, 1);
  ordered_json rig = DocumentHead(kViewDocument);
  rig["comp"] = {{"name", comp.name},           {"id", comp.id},
                 {"width", comp.width},         {"height", comp.height},
                 {"frameRate", comp.frameRate}, {"duration", comp.duration}};
  rig["camera"] = {{"centerX", camera.centerX}, {"centerY", camera.centerY}, {"zoom", camera.zoom}};
  rig["startSize"] = {{"width", start.width}, {"height", start.height}};
  rig["times"] = data.times();
  const PagePath& path = data.path();
  rig["path"] = {{"keys", path.keyTimes},
                 {"width", path.width ? ordered_json(*path.width) : ordered_json(nullptr)},
                 {"closed", path.closed},
                 {"theme", path.theme ? ordered_json(*path.theme) : ordered_json(nullptr)}};
  // Made an array from the start, so that a rig without segments gives an empty list and not null.
  ordered_json segments = ordered_json::array();
  for (const PageSegment& s : data.segments()) {
    segments.push_back({{"name", s.name}, {"layer", s.layerIndex}, {"color", Color(s.color)}});
  }
  rig["segments"] = std::move(segments);
  ordered_json points = ordered_json::array();
  ordered_json pathStarts = ordered_json::array();
  for (const PagePoint& p : data.points()) {
    // The size before the push is this point's index. The very first point is not listed, as a
    // path starts there anyway: paths of 3 and 4 points give pathStarts [3].
    if (p.startsPath && !points.empty()) {
      pathStarts.push_back(points.size());
    }
    points.push_back({{"name", p.name}, {"layer", p.layerIndex}});
  }
  rig["points"] = std::move(points);
  // Only a composition of several rigs says where its later paths begin: without it, the points
  // are one path.
  if (!pathStarts.empty()) {
    rig["pathStarts"] = std::move(pathStarts);
  }
  ordered_json streams = ordered_json::array();
  for (const PageStream& s : data.streams()) {
    streams.push_back({{"comp", s.comp},
                       {"layer", s.layerIndex},
                       {"name", s.layer},
                       {"stream", s.stream},
                       {"segment", s.segment ? ordered_json(*s.segment) : ordered_json(nullptr)}});
  }
  rig["streams"] = std::move(streams);
  rig["messages"] = data.messages();
  ordered_json failures = ordered_json::array();
  for (const FailureRun& run : data.failures()) {
    // A bare array of four indices: into streams, into messages, and the first and last into
    // times.
    failures.push_back({run.stream, run.message, run.from, run.to});
  }
  rig["failures"] = std::move(failures);
  // Where each track stands in the frames element.
  ordered_json frames = ordered_json::object();
  for (const auto& [name, tracks] : kTrackKinds) {
    ordered_json held = ordered_json::array();
    for (const HeldTrack& track : (data.*tracks)()) {
      // A corners entry [3, 5] stands for 5 sets of 12 floats, 240 bytes, for the times 3 to 7.
      held.push_back({track.from(), track.count()});
    }
    frames[name] = std::move(held);
  }
  rig["frames"] = std::move(frames);
  return rig;
}

// JSON inside a script element: no "</script" or "<!--" may appear, so every '<' (only ever
// inside a string) is written as its escape.
void WriteScriptJson(std::ostream& out, const ordered_json& json) {
  // Compact, with text beyond ASCII left as UTF-8. The replace handler puts U+FFFD for bytes that
  // are no UTF-8, where the default would throw on such a layer name.
  const std::string text = json.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  std::size_t from = 0;
  for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', from)) {
    out.write(text.data() + from, static_cast<std::streamsize>(at - from));
    out << "\\u003c";
    from = at + 1;
  }
  out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
}

// Base64 of bytes given in pieces, as one text: a piece's last one or two bytes wait for the next.
class Base64Writer {
 public:
  explicit Base64Writer(std::ostream& out) : out_(out) {}

  // A float has 4 bytes, so after one float a byte is left waiting in group_. The next call goes
  // on from it, and no padding falls between tracks.
  void Write(const std::vector<float>& values) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    for (std::size_t i = 0; i < values.size() * sizeof(float); ++i) {
      group_[size_++] = bytes[i];
      if (size_ == 3) {
        Flush();
      }
    }
  }

  // Has to follow the last Write: until then up to two bytes and the text gathered since the last
  // full chunk have not reached the stream.
  void Finish() {
    if (size_ != 0) {
      Flush();
    }
    out_ << text_;
    text_.clear();
  }

 private:
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  static constexpr std::size_t kChunk = 4 * 4096;

  // Turns three bytes into four digits of 6 bits each. The float 1.0 is the bytes 00 00 80 3F: the
  // first three give "AACA", and 3F alone, with zeros for the missing bytes, gives "Pw==".
  void Flush() {
    const unsigned a = group_[0];
    const unsigned b = size_ > 1 ? group_[1] : 0;
    const unsigned c = size_ > 2 ? group_[2] : 0;
    const unsigned triple = (a << 16) | (b << 8) | c;
    text_ += kDigits[(triple >> 18) & 63];
    text_ += kDigits[(triple >> 12) & 63];
    text_ += size_ > 1 ? kDigits[(triple >> 6) & 63] : '=';
    text_ += size_ > 2 ? kDigits[triple & 63] : '=';
    size_ = 0;
    // Passes the text on in chunks of 16384 characters, so that the stream is not called for every
    // four and the whole text is not held in memory.
    if (text_.size() >= kChunk) {
      out_ << text_;
      text_.clear();
    }
  }

  std::ostream& out_;
  unsigned char group_[3] = {};
  std::size_t size_ = 0;
  std::string text_;
};

// One writer serves all tracks, since a writer for each would put padding in the middle of the
// text.
void WriteFrames(std::ostream& out, const PageData& data) {
  Base64Writer base64(out);
  for (const auto& [name, tracks] : kTrackKinds) {
    for (const HeldTrack& track : (data.*tracks)()) {
      base64.Write(track.values());
    }
  }
  base64.Finish();
}

}  // namespace

void WritePage(std::ostream& out, const PageData& data) {
  const Doing writing("writing the page");
  const std::string_view page = viewer::kPageTemplate;
  std::size_t from = 0;
  // Only the template is searched; the parts go straight to the stream, so double braces in a
  // composition's name stay plain text.
  for (std::size_t open = page.find("{{"); open != std::string_view::npos;
       open = page.find("{{", from)) {
    const std::size_t close = page.find("}}", open);
    if (close == std::string_view::npos) {
      throw std::logic_error("the page template has an unclosed {{");
    }
    out << page.substr(from, open - from);
    // With the braces opening at 100 and closing at 105, the key is the 3 characters from 102. It
    // is compared as it stands, so blanks inside the braces would make it unknown.
    const std::string_view key = page.substr(open + 2, close - open - 2);
    if (key == "title") {
      out << HtmlText(data.comp().name);
    } else if (key == "rig") {
      WriteScriptJson(out, RigJson(data));
    } else if (key == "frames") {
      WriteFrames(out, data);
    } else if (key == "script") {
      // Written as it is, without the escaping that the title and the JSON get.
      out << viewer::kPageScript;
    } else {
      throw std::logic_error("the page template names an unknown part: " + std::string(key));
    }
    from = close + 2;
  }
  // What follows the last part, or the whole template if it names none.
  out << page.substr(from);
}

}  // namespace chainrig::cli
