// A view of another surface with its origin moved, so that a picture that
// draws from (0, 0) lands anywhere on a page; optionally everything that is
// not white is drawn black, for a black-and-white printout.
#pragma once

#include "platform/canvas.h"

namespace kelvaris {

class ShiftedCanvas : public Canvas {
 public:
  // The offset (dx, dy) is added to every coordinate drawn; width and height are only what Width
  // and Height report, so nothing limits drawing to that area.
  ShiftedCanvas(Canvas& target, int dx, int dy, int width, int height, bool black)
      : target_(target), dx_(dx), dy_(dy), width_(width), height_(height), black_(black) {}

  void SetPen(const Pen& pen) override {
    Pen p = pen;
    p.colour = Ink(p.colour);
    target_.SetPen(p);
  }
  void SetBrush(const Brush& brush) override {
    Brush b = brush;
    b.colour = Ink(b.colour);
    target_.SetBrush(b);
  }
  void SetFont(const Font& font) override {
    Font f = font;
    f.colour = Ink(f.colour);
    target_.SetFont(f);
  }
  // The getters return the target's state, so with black set they show the inked colour, not the
  // one passed in.
  const Pen& GetPen() const override { return target_.GetPen(); }
  const Brush& GetBrush() const override { return target_.GetBrush(); }
  const Font& GetFont() const override { return target_.GetFont(); }

  void MoveTo(int x, int y) override { target_.MoveTo(x + dx_, y + dy_); }
  void LineTo(int x, int y) override { target_.LineTo(x + dx_, y + dy_); }
  // The offset is taken off again, so callers see their own coordinates: with dx 100, MoveTo(5, 5)
  // puts the target's pen at 105, and PenPos returns 5.
  Point PenPos() const override {
    const Point p = target_.PenPos();
    return Point{p.x - dx_, p.y - dy_};
  }
  void Rectangle(const Rect& r) override { target_.Rectangle(Shift(r)); }
  void FillRect(const Rect& r) override { target_.FillRect(Shift(r)); }
  void Ellipse(const Rect& r) override { target_.Ellipse(Shift(r)); }
  void Polygon(const std::vector<Point>& points) override {
    std::vector<Point> shifted(points);
    for (Point& p : shifted) p = Point{p.x + dx_, p.y + dy_};
    target_.Polygon(shifted);
  }
  void TextOut(int x, int y, const std::string& text) override { target_.TextOut(x + dx_, y + dy_, text); }
  // Text size does not depend on position, so the target measures it unshifted.
  int TextWidth(const std::string& text) override { return target_.TextWidth(text); }
  int TextHeight(const std::string& text) override { return target_.TextHeight(text); }
  void SetClip(const Rect& r) override { target_.SetClip(Shift(r)); }
  // This clears whatever clip the target holds, including one set before this view was made.
  void RemoveClip() override { target_.RemoveClip(); }
  std::unique_ptr<Bitmap> CreateBitmap(int width, int height) override { return target_.CreateBitmap(width, height); }
  void DrawBitmap(int x, int y, const Bitmap& bitmap) override { target_.DrawBitmap(x + dx_, y + dy_, bitmap); }
  void DrawResource(int x, int y, const std::string& name) override { target_.DrawResource(x + dx_, y + dy_, name); }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int DotsPerInch() const override { return target_.DotsPerInch(); }

 private:
  // Only exact white stays; every other colour, light grey included, becomes black, so white
  // backgrounds stay blank on paper.
  Colour Ink(Colour c) const { return black_ && c != colours::White ? colours::Black : c; }
  Rect Shift(const Rect& r) const { return Rect{r.left + dx_, r.top + dy_, r.right + dx_, r.bottom + dy_}; }

  Canvas& target_;
  int dx_, dy_, width_, height_;
  bool black_;
};

}  // namespace kelvaris
