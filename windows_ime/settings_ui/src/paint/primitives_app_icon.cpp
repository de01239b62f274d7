#include "gfx/paint.h"
#include "paint/icons.h"
#include "paint/primitives.h"

namespace tavn::settings_paint {

void draw_rounded_picture(Pixmap& target, const Pixmap* picture, const Rect& box, float radius) {
  if (picture == nullptr) return;
  const auto path = rounded_box_path(box, radius);
  if (!path) return;
  ImagePattern pattern;
  pattern.image = picture;
  pattern.filter = FilterQuality::Bicubic;
  pattern.transform = Transform::translate(box.x, box.y)
                          .then_after(Transform::scale(box.width / static_cast<float>(picture->width()),
                                                       box.height / static_cast<float>(picture->height())));
  Paint paint;
  paint.shader = pattern;
  fill_path(target, *path, paint);
}

void draw_app_icon(Pixmap& target, const Rect& box, float radius) {
  draw_rounded_picture(target, app_icon_pixmap(), box, radius);
}

}  // namespace tavn::settings_paint
