#include "cli/page_writer.h"

#include <bit>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/document_kind.h"
#include "cli/sheet_layout.h"
#include "cli/tool_fault.h"
#include "viewer/page_assets.h"

namespace chainrig::cli {
namespace {

using nlohmann::ordered_json;

static_assert(std::endian::native == std::endian::little,
              "the page reads its numbers as a little-endian Float32Array");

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

ordered_json Color(const Rgba& c) {
  return ordered_json::array({c.red, c.green, c.blue});
}

ordered_json RigJson(const PageData& data) {
  const sim::Item& comp = data.comp();
  const Camera camera = data.camera();
  const PictureSize start = DefaultPictureSize(comp.width, comp.height, 1);
  ordered_json rig;
  rig["format"] = kViewFormat;
  rig["version"] = 1;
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
  ordered_json segments = ordered_json::array();
  for (const PageSegment& s : data.segments()) {
    segments.push_back({{"name", s.name}, {"layer", s.layerIndex}, {"color", Color(s.color)}});
  }
  rig["segments"] = std::move(segments);
  ordered_json points = ordered_json::array();
  for (const PagePoint& p : data.points()) {
    points.push_back({{"name", p.name}, {"layer", p.layerIndex}});
  }
  rig["points"] = std::move(points);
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
    failures.push_back({run.stream, run.message, run.from, run.to});
  }
  rig["failures"] = std::move(failures);
  return rig;
}

// JSON inside a script element: no "</script" or "<!--" may appear, so every '<' (only ever
// inside a string) is written as its escape.
void WriteScriptJson(std::ostream& out, const ordered_json& json) {
  const std::string text = json.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  std::size_t from = 0;
  for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', from)) {
    out.write(text.data() + from, static_cast<std::streamsize>(at - from));
    out << "\\u003c";
    from = at + 1;
  }
  out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
}

void WriteBase64(std::ostream& out, const std::vector<float>& values) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
  const std::size_t size = values.size() * sizeof(float);
  std::string chunk;
  constexpr std::size_t kChunk = 3 * 4096;
  for (std::size_t start = 0; start < size; start += kChunk) {
    chunk.clear();
    const std::size_t end = std::min(size, start + kChunk);
    for (std::size_t i = start; i < end; i += 3) {
      const unsigned a = bytes[i];
      const unsigned b = i + 1 < end ? bytes[i + 1] : 0;
      const unsigned c = i + 2 < end ? bytes[i + 2] : 0;
      const unsigned triple = (a << 16) | (b << 8) | c;
      chunk += kDigits[(triple >> 18) & 63];
      chunk += kDigits[(triple >> 12) & 63];
      chunk += i + 1 < end ? kDigits[(triple >> 6) & 63] : '=';
      chunk += i + 2 < end ? kDigits[triple & 63] : '=';
    }
    out << chunk;
  }
}

}  // namespace

void WritePage(std::ostream& out, const PageData& data) {
  const Doing writing("writing the page");
  const std::string_view page = viewer::kPageTemplate;
  std::size_t from = 0;
  for (std::size_t open = page.find("{{"); open != std::string_view::npos;
       open = page.find("{{", from)) {
    const std::size_t close = page.find("}}", open);
    if (close == std::string_view::npos) {
      throw std::logic_error("the page template has an unclosed {{");
    }
    out << page.substr(from, open - from);
    const std::string_view key = page.substr(open + 2, close - open - 2);
    if (key == "title") {
      out << HtmlText(data.comp().name);
    } else if (key == "rig") {
      WriteScriptJson(out, RigJson(data));
    } else if (key == "frames") {
      WriteBase64(out, data.values());
    } else if (key == "script") {
      out << viewer::kPageScript;
    } else {
      throw std::logic_error("the page template names an unknown part: " + std::string(key));
    }
    from = close + 2;
  }
  out << page.substr(from);
}

}  // namespace chainrig::cli
