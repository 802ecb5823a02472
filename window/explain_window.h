// The "Lichtrechnung" pane: why the pixel clicked has its colour. First, on one screen,
// the answer in one sentence (core/explain_words.h), the lighting equation with the
// numbers at the pixel filled in, then the table of the terms there with their factors,
// the sum, the clamp and the 0-255 result; behind the fold "Ecken einzeln" the same per
// corner of the triangle, with the weights. Numbers in German in every locale (decimal
// comma, "; " in a tuple); calls as C writes them. Below the equation, the inputs it was
// worked out from (the material, the light model, each light that is on) behind the fold
// "Eingaben", each a link to the call that sets it.
#pragma once

#include <QWidget>

#include "core/explain.h"
#include "core/lighting_inputs.h"

class QLabel;
class QTextBrowser;

class TExplainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit TExplainWindow(QWidget* owner);

  // Shows an explanation; `frame` says which frame it was taken from.
  void ShowExplanation(const TExplanation& explanation, const QString& frame);
  // Says again which frame the explanation is of and, in a line of its own that keeps
  // the text below in place, its state (the picture on screen, or how long ago and that
  // a newer picture is being explained), without laying the explanation out again.
  void ShowFrame(const QString& frame, const QString& state = {});
  const TExplanation& Explanation() const { return explanation_; }
  // Opens or closes the corners' fold (a click on "Ecken einzeln" does it too).
  void ShowCorners(bool shown);
  bool CornersShown() const { return cornersShown_; }
  // Opens or closes the inputs' fold (a click on "Eingaben" does it too).
  void ShowInputs(bool shown);
  bool InputsShown() const { return inputsShown_; }
  // The inputs shown as links, in their order (core/lighting_inputs.h).
  const std::vector<TLightingInput>& Inputs() const { return inputs_; }
  // Follows the link of input `index`, as a click on it does.
  void ChooseInput(size_t index);

  QLabel* Header = nullptr;  // which frame is explained
  QLabel* State = nullptr;   // whether it is the one on screen
  QTextBrowser* Text = nullptr;

 signals:
  // An input's link: `call` sets it for the body listed on line `body` (0: the first).
  void InputChosen(const QString& call, int body);

 private:
  void Render();
  TExplanation explanation_;
  std::vector<TLightingInput> inputs_;
  bool cornersShown_ = false;
  bool inputsShown_ = false;
  bool shown_ = false;  // an explanation has been shown
};
