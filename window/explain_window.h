// The "Lichtrechnung" pane: why the pixel clicked has its colour, as the lighting
// equation gives it term by term, per vertex of the triangle there, then summed,
// clamped and interpolated, and compared with the pixel. Numbers in the user's locale.
#pragma once

#include <QWidget>

#include "core/explain.h"

class QTextBrowser;

class TExplainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit TExplainWindow(QWidget* owner);

  // Shows an explanation; `frame` says which frame it was taken from.
  void ShowExplanation(const TExplanation& explanation, const QString& frame);

  QTextBrowser* Text = nullptr;
};
