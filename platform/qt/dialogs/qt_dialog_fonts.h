// The faces that dialog templates and the installer's backdrop name, mapped
// to faces a Linux desktop has. Dialog units scale with the dialog's font, so
// whether a template's texts show whole depends on how wide its words are
// against the face's average letter, and on where that average rounds:
// every template face resolves to one sans with Arial's metrics, at a size
// that leaves every text of both programs room (checked control by control
// in tests/qt/qt_template_fit_test.cpp).
#pragma once

#include <QFont>
#include <string_view>

// The sans of every dialog, and the serif that stands in for
// "Times New Roman" (same metrics).
inline constexpr const char* kDialogFace = "Liberation Sans";
inline constexpr const char* kSerifFace = "Liberation Serif";
// A template without a font line uses the system font: this name and size.
inline constexpr const char* kSystemFontName = "System";
inline constexpr int kSystemFontPoints = 10;
// The templates' faces were bitmap faces, whose cell at a point size is
// taller than the line of an outline face at that size (13 px for 8 points
// at 96 dpi): a template's size is set this much larger, so the line and
// the dialog unit come out about as designed.
inline constexpr double kTemplateSizeScale = 9.0 / 8.0;

// Adds the mapping to Qt's font substitutions ("MS Sans Serif", "System",
// "Helv" → kDialogFace, "Times New Roman" → kSerifFace). Call once after
// the QApplication exists and before any dialog is built; a face that is
// really installed under a mapped name is used as it is.
void ApplyFontSubstitutions();

// The font of a template that names `name` at `points` (the system font
// when `name` is empty; `points` <= 0 keeps the face's default size).
QFont TemplateFont(std::string_view name, int points);
