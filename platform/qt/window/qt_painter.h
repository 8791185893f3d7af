// A Painter over a QPainter: colours and fonts as the logic names them,
// text by the DrawText rules of painter.h.
#pragma once

#include <QFont>

#include "platform/window/painter.h"

class QPainter;

class QtPainter : public Painter {
  public:
    // `painter` is active for as long as this object is used. A FontSpec
    // left at its defaults is the font of the widget painted on.
    explicit QtPainter(QPainter& painter);

    void FillRect(WindowRect rect, Rgb colour) override;
    void SetFont(const FontSpec& font) override;
    void SetTextColor(Rgb colour) override;
    void SetBackgroundMode(BackgroundMode mode) override;
    void DrawText(std::string_view text, WindowRect rect, unsigned flags) override;

    // The QFont a FontSpec gives: the face through the substitutions, a cell
    // height of Height pixels, an average character width of Width.
    static QFont MakeFont(const FontSpec& spec);

  private:
    QPainter& painter_;
    QFont deviceFont_;  // the widget's own: what a default FontSpec means
};
