// Drawn with cairo: filling, antialiasing, text and the PNG encoder are its own.
#include "cli/rig_picture.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <stdexcept>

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

// The host's viewer: a grey pasteboard around the composition's black background.
constexpr Rgba kPasteboard{0.17, 0.17, 0.18, 1};
constexpr Rgba kCompBackground{0.0, 0.0, 0.0, 1};
constexpr Rgba kCompBorder{0.45, 0.45, 0.47, 1};
constexpr Rgba kMarkerFill{0.95, 0.95, 0.95, 1};
constexpr Rgba kMarkerRim{0.1, 0.1, 0.1, 1};
constexpr Rgba kLabelBack{0.0, 0.0, 0.0, 0.6};
constexpr Rgba kLabelText{0.92, 0.92, 0.92, 1};

void Source(cairo_t* cr, const Rgba& c) {
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

void FillRect(cairo_t* cr, const Rect& r, const Rgba& c) {
  Source(cr, c);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_fill(cr);
}

std::string TimeLabel(double time) {
  char text[48];
  std::snprintf(text, sizeof text, "t = %.4g s", time);
  return text;
}

void DrawLabel(cairo_t* cr, const Rect& area, double time) {
  const std::string text = TimeLabel(time);
  const double size = std::clamp(area.height / 16, 9.0, 18.0);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  const double pad = size * 0.35;
  FillRect(cr, {area.x, area.y, extents.x_advance + 2 * pad, size + 2 * pad}, kLabelBack);
  Source(cr, kLabelText);
  cairo_move_to(cr, area.x + pad, area.y + pad + size * 0.8);
  cairo_show_text(cr, text.c_str());
}

// The frame inside its cell, in composition pixels scaled to the cell; nothing spills into the
// next cell.
void DrawFrame(cairo_t* cr, const RigFrame& frame, const Rect& cell, bool labelled) {
  const Rect area = FitComp(cell, frame.compWidth, frame.compHeight);
  const double scale = area.width / frame.compWidth;
  cairo_save(cr);
  cairo_rectangle(cr, cell.x, cell.y, cell.width, cell.height);
  cairo_clip(cr);
  FillRect(cr, area, kCompBackground);
  Source(cr, kCompBorder);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, area.x + 0.5, area.y + 0.5, area.width - 1, area.height - 1);
  cairo_stroke(cr);

  const double markerRadius = std::clamp(area.width / 240, 2.0, 6.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const Shape& shape : ViewShapes(frame)) {
    auto device = [&](const Point2& p) {
      return Point2{area.x + p.x * scale, area.y + p.y * scale};
    };
    if (shape.kind == Shape::Kind::kQuad) {
      for (const Point2& p : shape.outline) {
        const Point2 d = device(p);
        cairo_line_to(cr, d.x, d.y);
      }
      cairo_close_path(cr);
      Source(cr, shape.color);
      // A hairline of the fill's own colour closes the antialiased seams between touching quads.
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, 0.8);
      cairo_stroke(cr);
    } else {
      const Point2 d = device(shape.outline.front());
      cairo_new_sub_path(cr);
      cairo_arc(cr, d.x, d.y, markerRadius, 0, 6.283185307179586);
      Source(cr, kMarkerFill);
      cairo_fill_preserve(cr);
      Source(cr, kMarkerRim);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
  }
  if (labelled) {
    DrawLabel(cr, area, frame.time);
  }
  cairo_restore(cr);
}

// The PNG's bytes go to the stream; a failed write is the stream's to tell, with its reason.
cairo_status_t WriteToStream(void* closure, const unsigned char* data, unsigned int length) {
  auto& out = *static_cast<std::ostream*>(closure);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  return out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

void WriteRigPicture(std::ostream& out, const std::vector<RigFrame>& frames, PictureSize size) {
  const FontCaches releasedLast;
  const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height));
  const Context cr(cairo_create(surface.get()));
  FillRect(cr.get(), {0, 0, double(size.width), double(size.height)}, kPasteboard);
  const int count = static_cast<int>(frames.size());
  const std::vector<Rect> cells = SheetCells(size, count);
  for (int i = 0; i < count; ++i) {
    DrawFrame(cr.get(), frames[i], cells[i], count > 1);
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
