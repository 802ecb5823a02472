#include "window/explain_window.h"

#include "window/copy_key.h"

#include <QLocale>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
QString Number(double value, int decimals = 3) { return QLocale::system().toString(value, 'f', decimals); }

QString Rgb(const std::array<double, 3>& c) {
  return QStringLiteral("<td>%1</td><td>%2</td><td>%3</td>").arg(Number(c[0]), Number(c[1]), Number(c[2]));
}

QString Code(const std::string& text) { return QStringLiteral("<code>%1</code>").arg(QString::fromUtf8(text).toHtmlEscaped()); }
}  // namespace

TExplainWindow::TExplainWindow(QWidget* owner) : QWidget(owner) {
  setObjectName(QStringLiteral("ExplainWindow"));
  setWindowTitle(QStringLiteral("Lichtrechnung"));
  auto* layout = new QVBoxLayout(this);
  Text = new QTextBrowser(this);
  new TKeepsCopyKey(Text);
  layout->addWidget(Text);
}

void TExplainWindow::ShowExplanation(const TExplanation& e, const QString& frame) {
  QString html = QStringLiteral("<p><b>%1</b></p>").arg(frame.toHtmlEscaped());
  html += QStringLiteral("<p>Pixel (%1, %2): Farbe (%3, %4, %5) von 255, das ist (%6, %7, %8).</p>")
              .arg(e.x)
              .arg(e.y)
              .arg(e.pixel[0])
              .arg(e.pixel[1])
              .arg(e.pixel[2])
              .arg(Number(e.pixel[0] / 255.0), Number(e.pixel[1] / 255.0), Number(e.pixel[2] / 255.0));
  if (e.what == "text") {
    html += QStringLiteral("<p>Hier steht <b>Text</b>: ein Bitmap-Zeichen, ohne Beleuchtung in der aktuellen Farbe.</p>");
  } else if (e.what == "axis") {
    html += QStringLiteral("<p>Hier liegt eine <b>Koordinatenachse</b>: eine Linie ohne Beleuchtung.</p>");
  } else if (e.what == "background") {
    html += QStringLiteral("<p>Hier ist der <b>Hintergrund</b>, gelöscht mit %1.</p>").arg(Code(e.call));
  } else {
    html += QStringLiteral("<p>Hier liegt ein <b>Körper</b>: %1</p>").arg(Code(e.call));
    if (!e.lit) {
      html += QStringLiteral("<p>Ohne Beleuchtung: jede Ecke trägt die aktuelle Farbe (%1, %2, %3).</p>")
                  .arg(Number(e.currentColour[0]), Number(e.currentColour[1]), Number(e.currentColour[2]));
    } else {
      html += QStringLiteral("<p>Schattierung: %1. Seite: %2.</p>")
                  .arg(e.smooth ? QStringLiteral("glatt (GL_SMOOTH): die Farben der Ecken werden interpoliert")
                                : QStringLiteral("flach (GL_FLAT): das Dreieck trägt die Farbe seiner letzten Ecke"),
                       e.backFace ? QStringLiteral("Rückseite (zweiseitige Beleuchtung, Material GL_BACK)")
                                  : QStringLiteral("Vorderseite"));
      if (!e.colorMaterial.empty())
        html += QStringLiteral("<p>%1: diese Materialfarbe folgt der aktuellen Farbe (%2, %3, %4).</p>")
                    .arg(Code("glColorMaterial(" + e.colorMaterial + ")"), Number(e.currentColour[0]),
                         Number(e.currentColour[1]), Number(e.currentColour[2]));
    }
    for (size_t k = 0; k < e.vertices.size(); ++k) {
      const TExplainedVertex& v = e.vertices[k];
      html += QStringLiteral("<p><b>Ecke %1</b> (Gewicht %2)</p><table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">")
                  .arg(k + 1)
                  .arg(Number(v.weight));
      html += QStringLiteral("<tr><th>Anteil</th><th>Rot</th><th>Grün</th><th>Blau</th></tr>");
      for (const TExplainedTerm& t : v.terms)
        html += QStringLiteral("<tr><td>%1</td>%2</tr>").arg(QString::fromUtf8(t.name).toHtmlEscaped(), Rgb(t.rgb));
      html += QStringLiteral("<tr><td><b>Summe</b></td>%1</tr>").arg(Rgb(v.sum));
      html += QStringLiteral("<tr><td><b>begrenzt auf 0…1</b></td>%1</tr></table>").arg(Rgb(v.clamped));
    }
    html += QStringLiteral("<p>Interpoliert: (%1, %2, %3), das ist (%4, %5, %6) von 255; Abweichung vom Pixel: "
                           "(%7, %8, %9).</p>")
                .arg(Number(e.colour[0]), Number(e.colour[1]), Number(e.colour[2]))
                .arg(e.colour255[0])
                .arg(e.colour255[1])
                .arg(e.colour255[2])
                .arg(e.colour255[0] - e.pixel[0])
                .arg(e.colour255[1] - e.pixel[1])
                .arg(e.colour255[2] - e.pixel[2]);
  }
  Text->setHtml(html);
}
