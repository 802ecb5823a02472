/*
 * Turns an explanation of one pixel into German HTML and shows it in a text browser, under two
 * labels for its frame and state. ShowExplanation stores the explanation and calls Render, which
 * rebuilds the whole page from that copy with the helpers below; the folds change only a flag and
 * render again. Links come back through anchorClicked: they toggle a fold or choose an input,
 * which goes out as InputChosen. Since a link holds only an index into inputs_, Render refills
 * that list together with the page.
 */
#include "window/explain_window.h"

#include "window/copy_key.h"
#include "window/unread.h"

#include <GL/gl.h>

#include <QLabel>

#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "core/call_table.h"
#include "core/explain_words.h"
#include "core/german_numbers.h"

namespace {
// Numbers as German text writes them in every locale: 0,840 and (0,2; 0; 0).
QString Number(double value, int decimals = 3) { return QString::fromStdString(GermanNumber(value, decimals)); }

// Up to three decimals, without trailing zeros: 0,8 and 1 rather than 0,800 and 1,000;
// three significant digits below 0,01 (n·L of a short normal).
QString Short(double value) { return QString::fromStdString(FactorText(value)); }

// Brackets and "; " between the parts, because the comma is already the decimal sign.
QString Triple(const std::array<double, 3>& c) { return QString::fromStdString(GermanTuple(c, 3, true)); }
// For whole numbers, the 0 to 255 colours and their differences, which take no decimals: (204; 51;
// 0).
QString Triple(const std::array<int, 3>& c) { return QStringLiteral("(%1; %2; %3)").arg(c[0]).arg(c[1]).arg(c[2]); }
// Drops the fourth component: the page works out red, green and blue only.
QString Triple(const std::array<double, 4>& c) { return Triple(std::array<double, 3>{c[0], c[1], c[2]}); }

// OpenGL's words as the table of calls writes them.
QString Word(GLenum value) { return QString::fromStdString(EnumName(value)); }
QString Name(TCall call) { return QString::fromLatin1(CallName(call)); }

// Gives three cells without a row around them; the caller supplies the tr and the columns before
// them, so that red, green and blue line up in each row of the table.
QString Cells(const std::array<double, 3>& c) {
  return QStringLiteral("<td align=\"right\">%1</td><td align=\"right\">%2</td><td align=\"right\">%3</td>")
      .arg(Number(c[0]), Number(c[1]), Number(c[2]));
}

// Escaped before the tags go round it, so a "<" or "&" in a call is shown and not read as markup.
QString Code(const std::string& text) {
  return QStringLiteral("<code>%1</code>").arg(QString::fromUtf8(text).toHtmlEscaped());
}
// Inside TExplainWindow the member Text hides this function, which is why Render calls
// toHtmlEscaped itself.
QString Text(const std::string& text) { return QString::fromUtf8(text).toHtmlEscaped(); }

// Finds one light's term of one kind by a linear search. The pointer leads into v.terms and holds
// only while that vector is unchanged; nullptr means that the vertex has no such term, and
// Equation then leaves the light out.
const TExplainedTerm* Share(const TExplainedVertex& v, int light, TTermKind kind) {
  for (const TExplainedTerm& t : v.terms)
    if (t.light == light && t.kind == kind) return &t;
  return nullptr;
}

// One light's factors in words: "Abschwächung 0,5 (d = 3), Spot 1 (9,5° < 15°, Exponent 0), ...".
QString FactorWords(const TExplainedLight& f, bool unitNormal) {
  // The parts become HTML, hence the entities for "<" and ">" below; a light that is no spot
  // simply has no spot part.
  QStringList parts;
  if (f.positional)
    parts << QString::fromUtf8("Abschw\u00e4chung %1 (d = %2)").arg(Short(f.attenuation), Short(f.distance));
  else
    parts << QString::fromUtf8("Abschw\u00e4chung 1 (Richtungslicht)");
  if (f.spot)
    parts << QString::fromUtf8("Spot %1 (%2\u00b0 %3 %4\u00b0, Exponent %5)")
                 .arg(Short(f.spotFactor), Number(f.spotAngle, 1), f.spotAngle > f.spotCutoff ? "&gt;" : "&lt;",
                      Short(f.spotCutoff), Short(f.spotExponent));
  // n·L is |n| cos of the angle between L and the normal's direction; said so, since the
  // normal need not be of length 1.
  const QString angle = Number(f.angle, 1) + QString::fromUtf8("\u00b0");
  // With a unit normal n·L is the cosine itself: 0,5 = cos 60,0°. With a normal of length 0,5 the
  // same angle reads 0,25 = |n| · cos 60,0°, so the factor |n| must be named or the line would not
  // add up.
  parts << QString::fromUtf8("n\u00b7L = %1 = %2cos %3 (%3: Winkel zwischen L und der Richtung der Normalen)")
               .arg(Short(f.nDotL), unitNormal ? QString() : QString::fromUtf8("|n| \u00b7 "), angle);
  QString specular = QString::fromUtf8("n\u00b7H = %1, (n\u00b7H)<sup>%2</sup> = %3")
                         .arg(Short(f.nDotH), Short(f.shininess), Short(f.specularFactor));
  // An empty reason means there is nothing to explain, and no brackets are added.
  const std::string vanishes = SpecularZeroReason(f);
  if (!vanishes.empty()) specular += QStringLiteral(" (%1)").arg(Text(vanishes));
  parts << specular;
  return parts.join(QStringLiteral(", "));
}

// The equation with the numbers of a vertex (or of the pixel) filled in; lights that are
// off stand in the table only.
QString Equation(const TExplainedVertex& v) {
  // The general formula comes first; the lines below repeat it with numbers in the same order, so
  // a change to one needs the same change to the other.
  QString html = QString::fromUtf8(
      "<p><i>Farbe = Emission + Umgebung<sub>global</sub>\u00b7M<sub>a</sub> + \u03a3<sub>Licht</sub> "
      "Abschw\u00e4chung \u00b7 Spot \u00b7 (L<sub>a</sub>M<sub>a</sub> + max(n\u00b7L, "
      "0)\u00b7L<sub>d</sub>M<sub>d</sub> + "
      "(n\u00b7H)<sup>s</sup>\u00b7L<sub>s</sub>M<sub>s</sub>)</i><br>");
  QStringList lines, global;
  // Emission and the global ambient share belong to no light; they are joined into the first line,
  // and each light that is on adds a line starting with "+".
  for (const TExplainedTerm& t : v.terms)
    if (t.kind == TTermKind::Emission)
      global << QStringLiteral("Emission %1").arg(Triple(t.colour));
    else if (t.kind == TTermKind::GlobalAmbient)
      global << QStringLiteral("Umgebung<sub>global</sub>\u00b7M<sub>a</sub> %1").arg(Triple(t.colour));
  lines << global.join(QStringLiteral(" + "));
  // An empty text stands for a normal of length 1. It decides two things that must agree: whether
  // the sentence about the length appears, and whether FactorWords writes |n| before the cosine.
  const std::string normal = NormalLengthWords(v.normal);
  if (!v.lights.empty() && !normal.empty()) lines << Text(normal);
  for (const TExplainedLight& f : v.lights) {
    const QString name = QStringLiteral("Licht %1").arg(f.light);
    if (!f.on) continue;
    const TExplainedTerm* ambient = Share(v, f.light, TTermKind::Ambient);
    const TExplainedTerm* diffuse = Share(v, f.light, TTermKind::Diffuse);
    const TExplainedTerm* specular = Share(v, f.light, TTermKind::Specular);
    // A line needs all three shares; with one missing, the light is left out rather than shown
    // with a gap.
    if (ambient == nullptr || diffuse == nullptr || specular == nullptr) continue;
    // FactorWords shows n·L as it is, while the product uses it cut off at 0: a light behind the
    // surface with n·L = -0,3 reads -0,3 in the words and 0 as the diffuse factor. All nine texts
    // go into one arg call, which replaces them together, so a "%" within one of them is never
    // taken for a placeholder.
    lines << QString::fromUtf8("+ <b>%1</b>: %2<br>&nbsp;&nbsp;= %3 \u00b7 %4 \u00b7 (%5 + %6\u00b7%7 + %8\u00b7%9)")
                 .arg(name, FactorWords(f, normal.empty()), Short(f.attenuation), Short(f.spotFactor),
                      Triple(ambient->colour), Short(std::max(f.nDotL, 0.0)), Triple(diffuse->colour),
                      Short(f.specularFactor), Triple(specular->colour));
  }
  return html + lines.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}

// The inputs, each a link: the material's and the light model's, then by light.
QString InputLinks(const std::vector<TLightingInput>& inputs) {
  QString html = QString::fromUtf8(
      "<p><b>Eingaben</b> (ein Klick zeigt den Aufruf, der sie setzt, oder f\u00fcgt ihn vor dem K\u00f6rper ein, "
      "mit dem Wert, den OpenGL dort h\u00e4lt):");
  // Differs from the -1 or other negative number of inputs that belong to no light, so that the
  // first input opens a group with its heading.
  int group = -2;
  for (size_t k = 0; k < inputs.size(); ++k) {
    const TLightingInput& input = inputs[k];
    // A heading appears whenever the light changes from one input to the next, so the inputs of
    // one light must stand together. Lights -1, -1, 0 give "Material und Modell" with two links,
    // then "Licht 0" with one.
    if (input.light != group) {
      group = input.light;
      html += QStringLiteral("<br>%1: ")
                  .arg(group < 0 ? QStringLiteral("Material und Modell") : QStringLiteral("Licht %1").arg(group));
    } else {
      html += QStringLiteral(" \u00b7 ");
    }
    // "L_d (diffus)": L<sub>d</sub>.
    QString what = Text(input.what);
    // Only a one-character symbol before an underscore gets a subscript, and that of one
    // character. The text is already escaped here, so the sub tags added now stay markup.
    if (what.size() > 2 && what[1] == QLatin1Char('_'))
      what = what.left(1) + QStringLiteral("<sub>%1</sub>").arg(what[2]) + what.mid(3);
    // k is the index that ChooseInput looks up in inputs_, so the links must be made from that
    // list in its own order.
    html += QStringLiteral("<a href=\"#eingabe-%1\">%2</a> %3").arg(k).arg(what, Text(input.value));
  }
  return html + QStringLiteral("</p>");
}

// The terms with their factors, the sum and the clamp.
QString TermTable(const TExplainedVertex& v) {
  // The table is left open on purpose: Render adds the result rows at the pixel before closing it,
  // and closes it at once for a corner. Every caller has to append the closing tag.
  QString html = QStringLiteral(
      "<table border=\"1\" cellpadding=\"1\" cellspacing=\"0\"><tr><th>Anteil</th><th>Faktor</th><th>Rot</th>"
      "<th>Gr\u00fcn</th><th>Blau</th></tr>");
  for (size_t k = 0; k < v.terms.size(); ++k) {
    const TExplainedTerm& t = v.terms[k];
    // A light that is off has no numbers to show: one cell spans the four columns after the label.
    if (t.kind == TTermKind::LightOff) {
      html += QStringLiteral("<tr><td>%1</td><td colspan=\"4\">aus</td></tr>").arg(Text(TermLabel(t)));
      continue;
    }
    // The factor column stays empty for terms of no light (light below 0), which are not scaled by
    // one.
    html += QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td>%3</tr>")
                .arg(Text(TermLabel(t)), t.light >= 0 ? Short(t.factor) : QString(), Cells(t.rgb));
    // One reason for the shares of a light that it holds for alike, after the last of them.
    const bool sameNext =
        k + 1 < v.terms.size() && v.terms[k + 1].light == t.light && v.terms[k + 1].reason == t.reason;
    // Only neighbours are compared. If the diffuse and specular terms of light 0 follow each other
    // with the same reason, the diffuse row gets no note and the specular row carries it for both.
    if (t.reason != TTermReason::None && !sameNext)
      html += QStringLiteral("<tr><td></td><td colspan=\"4\"><small>\u21b3 %1</small></td></tr>")
                  .arg(Text(ReasonWords(t, v)));
  }
  html += QStringLiteral("<tr><td><b>Summe</b></td><td></td>%1</tr>").arg(Cells(v.sum));
  html += QStringLiteral("<tr><td><b>begrenzt auf 0\u20261</b></td><td></td>%1</tr>").arg(Cells(v.clamped));
  return html;
}
}  // namespace

TExplainWindow::TExplainWindow(QWidget* owner) : QWidget(owner) {
  setObjectName(QStringLiteral("ExplainWindow"));
  setWindowTitle(QStringLiteral("Lichtrechnung"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  // The frame's line stands apart from the text, so that saying it again (as the picture
  // moves on) costs no new layout of the explanation.
  Header = new QLabel(this);
  Header->setObjectName(QStringLiteral("ExplainHeader"));
  Header->setWordWrap(true);
  Header->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Header->hide();
  layout->addWidget(Header);
  // One line whatever it says, cut rather than wrapped, and never widening the pane.
  State = new QLabel(this);
  State->setObjectName(QStringLiteral("ExplainState"));
  // Ignored keeps a long text from asking for width; ShowFrame puts the full text in the tool tip
  // for when it is cut.
  State->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  State->hide();
  layout->addWidget(State);
  Text = new QTextBrowser(this);
  Text->setObjectName(QStringLiteral("ExplainText"));
  Text->setAccessibleName(QStringLiteral("Lichtrechnung"));
  LeaveInnerPartsUnread(Text);
  setAccessibleName(QString::fromUtf8("Bild, Stand und Erkl\u00e4rung"));
  // The links are commands, not places in a document: the browser must not follow them itself, but
  // still emits anchorClicked.
  Text->setOpenLinks(false);
  connect(Text, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    const QString link = url.toString();
    if (link == QStringLiteral("#ecken")) ShowCorners(!cornersShown_);
    if (link == QStringLiteral("#eingaben")) ShowInputs(!inputsShown_);
    // The number starts after the nine characters of "#eingabe-".
    if (link.startsWith(QStringLiteral("#eingabe-"))) ChooseInput(link.mid(9).toULongLong());
  });
  new TKeepsCopyKey(Text);
  layout->addWidget(Text);
  // Until a pixel is explained: how to get there.
  Text->setHtml(QString::fromUtf8(
      "<p>Noch ist keine Stelle erkl\u00e4rt.</p><p>Rechtsklick auf das Bild und \u201eFarbe an dieser Stelle "
      "erkl\u00e4ren\u201c w\u00e4hlen: hier steht dann, warum das Pixel dort seine Farbe hat, mit der "
      "Lichtrechnung Anteil f\u00fcr Anteil.</p><p>Solange diese Leiste offen ist, versetzt ein Klick ins Bild die "
      "Stelle.</p><p>Mit der Tastatur: mit Tab zum Bild gehen (ein Rahmen zeigt es an), mit den Pfeiltasten die "
      "Marke setzen (mit Umschalt in Schritten von zehn Pixeln), mit der Eingabetaste die Stelle unter ihr "
      "erkl\u00e4ren. Umschalt+F10 oder die Men\u00fctaste \u00f6ffnet das Kontextmen\u00fc des Bildes an der "
      "Marke.</p>"));
}

void TExplainWindow::ShowExplanation(const TExplanation& e, const QString& frame) {
  // The same point explained again (its frame changed) keeps where the reader scrolled to.
  const bool samePoint = shown_ && e.x == explanation_.x && e.y == explanation_.y;
  // Read before Render, which replaces the document and with it the scroll position; samePoint
  // likewise has to be worked out before explanation_ is overwritten.
  const int scrolled = Text->verticalScrollBar()->value();
  explanation_ = e;
  shown_ = true;
  // Passes the present state back in, so that a new explanation changes the frame's line and
  // leaves the state as it was.
  ShowFrame(frame, State->text());
  Render();
  // A screen reader says the answer first, as the pane shows it first: it is the
  // description of the text, of this window and of the pane that holds it.
  const QString why = QString::fromStdString(WhySentence(e));
  // parentWidget() is null when the window stands alone.
  for (QWidget* describes : {static_cast<QWidget*>(Text), static_cast<QWidget*>(this), parentWidget()})
    if (describes != nullptr) describes->setAccessibleDescription(why);
  if (samePoint) Text->verticalScrollBar()->setValue(scrolled);
}

void TExplainWindow::ShowFrame(const QString& frame, const QString& state) {
  Header->setText(frame);
  Header->setVisible(!frame.isEmpty());
  State->setText(state);
  State->setToolTip(state);
  // Depends on the frame and not on the state: an empty state keeps its line, so the text below
  // does not jump when a state comes or goes.
  State->setVisible(!frame.isEmpty());
}

void TExplainWindow::ChooseInput(size_t index) {
  // An index beyond the list is ignored. The line of the explained body goes along, so that the
  // receiver knows which body the call is for.
  if (index < inputs_.size())
    emit InputChosen(QString::fromStdString(inputs_[index].call), static_cast<int>(explanation_.body.line));
}

void TExplainWindow::ShowInputs(bool shown) {
  inputsShown_ = shown;
  // Before the first explanation only the flag is kept: rendering would replace the help text with
  // an empty explanation. The next ShowExplanation then opens the fold.
  if (!shown_) return;
  const int scrolled = Text->verticalScrollBar()->value();
  Render();
  Text->verticalScrollBar()->setValue(scrolled);
}

void TExplainWindow::ShowCorners(bool shown) {
  cornersShown_ = shown;
  if (!shown_) return;
  const int scrolled = Text->verticalScrollBar()->value();
  Render();
  Text->verticalScrollBar()->setValue(scrolled);
}

void TExplainWindow::Render() {
  const TExplanation& e = explanation_;
  // Refilled before the page is built, whether the fold is open or not, since the fold's link
  // appears only if there are inputs.
  inputs_ = InputsOf(e);
  // First the answer in one sentence, then what it is made of.
  QString html = QStringLiteral("<p><b>%1</b></p><p>").arg(QString::fromStdString(WhySentence(e)).toHtmlEscaped());
  // Divided by 255.0, as whole numbers would give 0 for all values below 255: 204 becomes 0,8.
  html += QStringLiteral("<b>Pixel (%1; %2)</b>: Farbe %3 von 255, das ist %4.<br>")
              .arg(e.x)
              .arg(e.y)
              .arg(Triple(e.pixel),
                   QString::fromStdString(GermanTuple(
                       std::array<double, 3>{e.pixel[0] / 255.0, e.pixel[1] / 255.0, e.pixel[2] / 255.0}, 3)));
  if (e.what == "text") {
    html += QStringLiteral("Hier steht <b>Text</b>: ein Bitmap-Zeichen, ohne Beleuchtung in der aktuellen Farbe.</p>");
  } else if (e.what == "axis") {
    html += QStringLiteral("Hier liegt eine <b>Koordinatenachse</b>: eine Linie ohne Beleuchtung.</p>");
  } else if (e.what == "edge") {
    html += QStringLiteral(
                "Hier liegt eine <b>Kante oder Ecke</b> eines K\u00f6rpers, der als Linien oder Punkte gezeichnet wird "
                "(%1 %2 oder %3). OpenGL beleuchtet ihre Ecken wie die einer Fl\u00e4che; zerlegt "
                "werden hier nur gef\u00fcllte Fl\u00e4chen: mit %4 zeigt die Lichtrechnung die Rechnung.</p>")
                .arg(Name(TCall::PolygonMode), Word(GL_LINE), Word(GL_POINT), Word(GL_FILL));
  } else if (e.what == "background") {
    // Whatever is not text, axis, edge or background is handled as a body below. Only a body has
    // terms, corners and folds on the page.
    html += QStringLiteral("Hier ist der <b>Hintergrund</b>, gel\u00f6scht mit %1.</p>").arg(Code(e.call));
  } else {
    html += QStringLiteral("Hier liegt ein <b>K\u00f6rper</b>: %1<br>").arg(Code(e.call));
    if (!e.lit) {
      html += QStringLiteral("Ohne Beleuchtung: jede Ecke tr\u00e4gt die aktuelle Farbe %1.</p>")
                  .arg(Triple(e.currentColour));
    } else {
      html +=
          QStringLiteral("Schattierung: %1. Seite: %2.")
              .arg(
                  e.smooth ? QStringLiteral("glatt (%1), an der Pixelmitte gewichtet").arg(Word(GL_SMOOTH))
                           : QStringLiteral("flach (%1): die Farbe der letzten Ecke").arg(Word(GL_FLAT)),
                  e.backFace
                      ? QStringLiteral("R\u00fcckseite (zweiseitig, Material %1, Normale umgedreht)").arg(Word(GL_BACK))
                      : QStringLiteral("Vorderseite"));
      if (!e.colorMaterial.empty())
        html += QStringLiteral("<br>%1: diese Materialfarbe folgt der aktuellen Farbe %2.")
                    .arg(Code(CallName(TCall::ColorMaterial) + ("(" + e.colorMaterial + ")")), Triple(e.currentColour));
      // Closes the paragraph about shading first, since Equation brings its own.
      html += QStringLiteral("</p>") + Equation(e.atPixel);
    }
    // At the pixel: the terms weighted, their sum and clamp, and the result.
    html += TermTable(e.atPixel);
    // Continues the table TermTable left open and closes it after the row of 0 to 255 values.
    html += QStringLiteral("<tr><td><b>Ergebnis</b></td><td></td>%1</tr>").arg(Cells(e.colour));
    html += QStringLiteral(
                "<tr><td><b>\u00d7 255</b></td><td></td><td align=\"right\">%1</td><td align=\"right\">%2</td>"
                "<td align=\"right\">%3</td></tr></table>")
                .arg(e.colour255[0])
                .arg(e.colour255[1])
                .arg(e.colour255[2]);
    // Calculated minus seen, with its sign: 204 calculated and 203 on screen give 1.
    html += QStringLiteral("<p>Abweichung vom Pixel: %1.")
                .arg(Triple(std::array<int, 3>{e.colour255[0] - e.pixel[0], e.colour255[1] - e.pixel[1],
                                               e.colour255[2] - e.pixel[2]}));
    // Clamping comes before mixing, so the table's sum need not lead to the result: two corners of
    // weight 0,5 with sums 1,4 and 0,2 give 0,5·1 + 0,5·0,2 = 0,6, while the weighted sum is 0,8.
    if (e.smooth && e.vertices.size() > 1)
      html += QStringLiteral(" Das Ergebnis mischt die begrenzten Ecken; Faktoren und Anteile oben sind gewichtet.");
    html += QStringLiteral(" <a href=\"#ecken\">%1 Ecken einzeln</a>")
                .arg(cornersShown_ ? QStringLiteral("\u25be") : QStringLiteral("\u25b8"));
    if (!inputs_.empty())
      html += QStringLiteral(" <a href=\"#eingaben\">%1 Eingaben</a>")
                  .arg(inputsShown_ ? QStringLiteral("\u25be") : QStringLiteral("\u25b8"));
    html += QStringLiteral("</p>");
    if (inputsShown_) html += InputLinks(inputs_);
    if (cornersShown_)
      for (size_t k = 0; k < e.vertices.size(); ++k) {
        const TExplainedVertex& v = e.vertices[k];
        html += QStringLiteral("<p><b>Ecke %1</b> (Gewicht %2)%3</p>")
                    .arg(k + 1)
                    .arg(Number(v.weight))
                    .arg(v.onEdge ? QStringLiteral(", am Bildrand abgeschnitten: Werte dort gemischt") : QString());
        // An unlit body has terms but no lighting equation, at its corners as at the pixel.
        if (e.lit) html += Equation(v);
        html += TermTable(v) + QStringLiteral("</table>");
      }
  }
  Text->setHtml(html);
}
