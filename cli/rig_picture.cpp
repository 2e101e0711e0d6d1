// Drawn with cairo: filling, antialiasing, text and the PNG encoder are its own.
#include "cli/rig_picture.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "cli/frame_label.h"
#include "cli/point_marks.h"
#include "cli/tool_fault.h"

namespace chainrig::cli {
namespace {

struct SurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

// The text's fonts stay cached in cairo and fontconfig for the life of the process; one picture
// per run, so they are released when it is done and a leak checker sees only what is ours.
struct FontCaches {
  FontCaches() = default;
  FontCaches(const FontCaches&) = delete;
  FontCaches& operator=(const FontCaches&) = delete;
  ~FontCaches() {
    cairo_debug_reset_static_data();
    FcFini();
  }
};

// The host's viewer: a grey pasteboard around the composition's background.
constexpr Rgba kPasteboard{0.17, 0.17, 0.18, 1};
constexpr Rgba kCompBorder{0.45, 0.45, 0.47, 1};
constexpr Rgba kMarkerFill{0.95, 0.95, 0.95, 1};
constexpr Rgba kMarkerRim{0.1, 0.1, 0.1, 1};
constexpr Rgba kFirstMarkerFill{0.3, 0.85, 0.45, 1};  // the path's start, in the viewer's green
constexpr Rgba kNumberText{0.8, 0.8, 0.8, 1};
constexpr Rgba kUserLayer{0.35, 0.65, 0.95, 1};  // the host's outline of a selected layer
constexpr Rgba kLabelBack{0.0, 0.0, 0.0, 0.6};
constexpr Rgba kLabelText{0.92, 0.92, 0.92, 1};
constexpr double kTau = 6.283185307179586;

void Source(cairo_t* cr, const Rgba& c) {
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

void FillRect(cairo_t* cr, const Rect& r, const Rgba& c) {
  Source(cr, c);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_fill(cr);
}

void SelectFont(cairo_t* cr, double size) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
}

// The frame's time in the upper left corner of its composition, made smaller where the cell is too
// narrow for it, so that it never covers the next cell.
void DrawLabel(cairo_t* cr, const Rect& cell, const Rect& area, const std::string& text) {
  double size = std::clamp(area.height / 16, 9.0, 18.0);
  SelectFont(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  const double room = cell.width - 0.7 * size;
  if (extents.x_advance > room) {
    size *= room / extents.x_advance;
    SelectFont(cr, size);
    cairo_text_extents(cr, text.c_str(), &extents);
  }
  const double pad = size * 0.35;
  const double width = extents.x_advance + 2 * pad;
  const double x = std::clamp(area.x, cell.x, cell.x + cell.width - width);
  FillRect(cr, {x, area.y, width, size + 2 * pad}, kLabelBack);
  Source(cr, kLabelText);
  cairo_move_to(cr, x + pad, area.y + pad + size * 0.8);
  cairo_show_text(cr, text.c_str());
}

void DrawMarker(cairo_t* cr, const Point2& at, double radius, const Rgba& fill) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, at.x, at.y, radius, 0, kTau);
  Source(cr, fill);
  cairo_fill_preserve(cr);
  Source(cr, kMarkerRim);
  cairo_set_line_width(cr, std::min(1.0, radius / 2));
  cairo_stroke(cr);
}

// A point's number, its layer's name, to be put beside its marker.
struct PointNumber {
  Point2 at;
  double radius = 0;  // of its marker
  std::string text;
  bool end = false;  // its path's first or last point
};

bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Each point's name beside its marker, with a dark edge so that it reads on any segment's colour.
// Where the path turns toward the camera its points crowd: a number that would overlap one already
// put is left out, the paths' first points and last put before the others.
void DrawNumbers(cairo_t* cr, std::vector<PointNumber> numbers, double size) {
  std::stable_partition(numbers.begin(), numbers.end(), [](const PointNumber& n) { return n.end; });
  SelectFont(cr, size);
  Source(cr, kMarkerRim);
  std::vector<Rect> taken;
  for (const PointNumber& n : numbers) {
    const char* text = n.text.c_str();
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    const Point2 start{n.at.x + n.radius + 1, n.at.y - n.radius - 1};
    const Rect box{start.x - 1, start.y - size - 1, extents.x_advance + 2, size + 2};
    if (std::any_of(taken.begin(), taken.end(), [&](const Rect& r) { return Overlaps(r, box); })) {
      continue;
    }
    taken.push_back(box);
    cairo_move_to(cr, start.x, start.y);
    cairo_text_path(cr, text);
  }
  cairo_set_line_width(cr, 2.5);
  cairo_stroke_preserve(cr);
  Source(cr, kNumberText);
  cairo_fill(cr);
}

// Where a point lies: which rig's path, and how far along it, 0 for its first point.
struct PathPlace {
  std::size_t path = 0;
  int along = 0;
};

// The frame inside its cell, in composition pixels scaled to the cell; nothing spills into the
// next cell.
void DrawFrame(cairo_t* cr, const RigFrame& frame, const Rect& cell, const PictureStyle& style) {
  const Rect area = FitComp(cell, frame.compWidth, frame.compHeight);
  const double scale = area.width / frame.compWidth;
  const auto device = [&](const Point2& p) {
    return Point2{area.x + p.x * scale, area.y + p.y * scale};
  };
  cairo_save(cr);
  cairo_rectangle(cr, cell.x, cell.y, cell.width, cell.height);
  cairo_clip(cr);
  FillRect(cr, area, style.background);
  Source(cr, kCompBorder);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, area.x + 0.5, area.y + 0.5, area.width - 1, area.height - 1);
  cairo_stroke(cr);

  const Camera camera = DefaultCamera(frame.compWidth, frame.compHeight);
  // Each rig's path is marked as one: its own first point apart, its own markers thinned.
  std::vector<std::size_t> starts{0};
  starts.insert(starts.end(), frame.pathStarts.begin(), frame.pathStarts.end());
  std::vector<PointMarks> marks;
  std::vector<PathPlace> places(frame.points.size());
  for (std::size_t p = 0; p < starts.size(); ++p) {
    const std::size_t end = p + 1 < starts.size() ? starts[p + 1] : frame.points.size();
    std::vector<std::optional<Point2>> path;
    for (std::size_t i = starts[p]; i < end; ++i) {
      const auto seen = Project(camera, frame.points[i]);
      path.push_back(seen ? std::optional<Point2>(device(*seen)) : std::nullopt);
      places[i] = {p, static_cast<int>(i - starts[p])};
    }
    marks.push_back(MarksFor(path, area.width));
  }
  const auto name = [&](std::size_t i) {
    return i < frame.pointNames.size() ? frame.pointNames[i] : std::to_string(places[i].along);
  };
  const double numberSize = std::clamp(area.height / 45, 8.0, 12.0);
  std::vector<PointNumber> firsts;
  std::vector<PointNumber> numbers;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const Shape& shape : ViewShapes(frame)) {
    if (shape.kind == Shape::Kind::kMarker) {
      const Point2 d = device(shape.outline.front());
      const auto i = static_cast<std::size_t>(shape.point);
      const PathPlace place = places[i];
      const PointMarks& onPath = marks[place.path];
      if (place.along == 0) {
        firsts.push_back({d, onPath.firstRadius, name(i), true});  // drawn last, over the others
      } else if (style.markers && onPath.Marked(place.along)) {
        DrawMarker(cr, d, onPath.radius, kMarkerFill);
        if (onPath.Numbered(place.along)) {
          numbers.push_back({d, onPath.radius, name(i), place.along == onPath.count - 1});
        }
      }
      continue;
    }
    for (const Point2& p : shape.outline) {
      const Point2 d = device(p);
      cairo_line_to(cr, d.x, d.y);
    }
    cairo_close_path(cr);
    if (shape.kind == Shape::Kind::kOutline) {
      Source(cr, kUserLayer);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    } else {
      Source(cr, shape.color);
      // A hairline of the fill's own colour closes the antialiased seams between touching quads.
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, 0.8);
      cairo_stroke(cr);
    }
  }
  if (style.markers) {
    for (PointNumber& first : firsts) {
      DrawMarker(cr, first.at, first.radius, kFirstMarkerFill);
      numbers.push_back(std::move(first));
    }
  }
  DrawNumbers(cr, std::move(numbers), numberSize);
  DrawLabel(cr, cell, area, FrameLabel(frame.time, frame.frameRate));
  cairo_restore(cr);
}

// The PNG's bytes go to the stream; a failed write is the stream's to tell, with its reason.
cairo_status_t WriteToStream(void* closure, const unsigned char* data, unsigned int length) {
  auto& out = *static_cast<std::ostream*>(closure);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  return out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

void WriteRigPicture(std::ostream& out, const std::vector<RigFrame>& frames, PictureSize size,
                     const PictureStyle& style) {
  const Doing drawing("drawing the picture");
  const FontCaches releasedLast;
  const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height));
  const Context cr(cairo_create(surface.get()));
  FillRect(cr.get(), {0, 0, double(size.width), double(size.height)}, kPasteboard);
  const int count = static_cast<int>(frames.size());
  const std::vector<Rect> cells = SheetCells(size, count);
  for (int i = 0; i < count; ++i) {
    DrawFrame(cr.get(), frames[i], cells[i], style);
  }
  if (const cairo_status_t status = cairo_status(cr.get()); status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("drawing the picture failed: ") +
                             cairo_status_to_string(status));
  }
  cairo_surface_flush(surface.get());
  const cairo_status_t status =
      cairo_surface_write_to_png_stream(surface.get(), WriteToStream, &out);
  if (status != CAIRO_STATUS_SUCCESS && status != CAIRO_STATUS_WRITE_ERROR) {
    throw std::runtime_error(std::string("encoding the picture failed: ") +
                             cairo_status_to_string(status));
  }
}

}  // namespace chainrig::cli
