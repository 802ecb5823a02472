// The window as a screen reader reads it: the accessibility tree that Qt's bridge hands
// to the desktop, read back through AT-SPI (tests/atspi_reader.h) on the session bus the
// test runs under, with Qt's bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON).
#include <atomic>
#include <set>
#include <thread>

#include "core/explain_words.h"
#include "tests/atspi_reader.h"
#include "tests/form_fixture.h"

namespace {
// This process's tree as the desktop has it, read while the window's event loop runs to
// answer; the bridge registers the program a moment after it starts.
std::vector<TAccessibleNode> ReadTree() {
  std::vector<TAccessibleNode> nodes;
  std::string error;
  for (int attempt = 0; attempt < 100 && nodes.empty(); ++attempt) {
    std::atomic<bool> done = false;
    std::thread reader([&] {
      nodes = ReadOwnAccessibleTree(error);
      done = true;
    });
    // However long it takes: the reader ends on its own (D-Bus calls time out).
    while (!done.load()) QTest::qWait(10);
    reader.join();
    if (nodes.empty()) QTest::qWait(100);
  }
  EXPECT_FALSE(nodes.empty()) << "no accessibility tree: " << error;
  return nodes;
}

std::vector<const TAccessibleNode*> Named(const std::vector<TAccessibleNode>& nodes, const std::string& role,
                                          const QString& name) {
  std::vector<const TAccessibleNode*> found;
  for (const TAccessibleNode& node : nodes)
    if ((role.empty() || node.role == role) && node.name == name.toStdString()) found.push_back(&node);
  return found;
}

std::string Listed(const std::vector<const TAccessibleNode*>& nodes) {
  std::string all;
  for (const TAccessibleNode* node : nodes) all += "\n  " + node->path + ": '" + node->description + "'";
  return all;
}
}  // namespace

// With the panes and the keys list open: every object that can take the focus has a
// name, every control a description; Value1 to Value3 are described by the chosen
// example's lines that name them, the picture by its title and lines, the Lichtrechnung
// pane by its first sentence; the panes' lines can be read. Another example, and the
// descriptions follow.
TEST_F(Form, AScreenReaderFindsEveryControlNamedAndDescribed) {
  Choose("7.6");
  OpenLichtrechnung();
  ASSERT_TRUE(OpenCallsPane());
  form->ShowNoteItem->trigger();
  QTest::keyClick(form.get(), Qt::Key_F1);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->KeysWindow != nullptr && form->KeysWindow->isVisible(); }));
  form->activateWindow();
  // The Lichtrechnung on the middle of the picture, where each example has a body.
  QApplication::processEvents();
  form->ExplainPoint(QPoint(form->Surface->width() / 2, form->Surface->height() / 2));

  std::set<std::string> sentences;
  for (const char* label : {"7.6", "7.2", "7.4"}) {
    SCOPED_TRACE(label);
    Choose(label);
    const TExample& example = *FindExample(ViewerState.CurrentExample);
    // The listing and the explanation of the frame now on screen.
    form->Timer1Timer();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->ExplanationIsCurrent(); }));
    QApplication::processEvents();
    const std::vector<TAccessibleNode> nodes = ReadTree();
    ASSERT_FALSE(nodes.empty());

    int focusable = 0;
    for (const TAccessibleNode& node : nodes) {
      if (node.focusable) {
        ++focusable;
        EXPECT_FALSE(node.name.empty()) << node.path << " can take the focus but has no name";
      }
      if (node.role == "spin button" || node.role == "radio button" || node.role == "check box") {
        EXPECT_FALSE(node.description.empty()) << node.path << " does not say what it is for";
      }
    }
    EXPECT_GE(focusable, 12) << "the controls, the panes' texts, the keys list";

    // What a screen reader reads out means something: the lessons' label "Panel" is left
    // out, and every part of the window it shows has a name (but the corner of the keys
    // table, which Qt's table makes as a part of its own, with no name and no way to give it
    // one).
    const std::string tableCorner =
        " / table '" + QString::fromUtf8("Tastenk\u00fcrzel").toStdString() + "' / panel ''";
    for (const TAccessibleNode& node : nodes) {
      if (!node.showing) continue;
      EXPECT_NE(node.name, "Panel") << node.path;
      const bool corner =
          node.path.size() >= tableCorner.size() &&
          node.path.compare(node.path.size() - tableCorner.size(), tableCorner.size(), tableCorner) == 0;
      if ((node.role == "filler" || node.role == "panel") && !corner) {
        EXPECT_FALSE(node.name.empty()) << node.path << " has no name";
      }
      EXPECT_EQ(node.description.find("Dock-Widget"), std::string::npos) << node.path << ": " << node.description;
      EXPECT_EQ(node.description.find("dock widget"), std::string::npos) << node.path << ": " << node.description;
    }
    // The panes' title-bar buttons say what they do for their pane.
    for (const QDockWidget* pane : {form->CallsPane, form->ExplainPane, form->NotePane}) {
      const std::string title = pane->windowTitle().toStdString();
      const auto buttons = std::count_if(nodes.begin(), nodes.end(), [&](const TAccessibleNode& node) {
        return node.role == "push button" && node.description.find("\u201e" + title + "\u201c") != std::string::npos;
      });
      EXPECT_EQ(buttons, 2) << "the buttons to float and close " << title;
    }

    for (int value = 1; value <= 3; ++value) {
      const auto edits = Named(nodes, "spin button", QStringLiteral("Value%1").arg(value));
      ASSERT_EQ(edits.size(), 1u) << "Value" << value << Listed(edits);
      const std::string lines = ValueHelp(example, value);
      if (!lines.empty())
        EXPECT_EQ(edits[0]->description, lines) << "Value" << value;
      else
        EXPECT_NE(edits[0]->description.find(example.Label), std::string::npos) << edits[0]->description;
    }
    EXPECT_EQ(Named(nodes, "spin button", QStringLiteral("Geschwindigkeit")).size(), 1u);
    for (TRadioGroup* group : {form->RadioGroup1, form->RadioGroup2}) {
      const auto found = Named(nodes, "", group->title());
      ASSERT_FALSE(found.empty()) << group->title().toStdString();
      EXPECT_FALSE(found[0]->description.empty()) << found[0]->path;
    }

    const auto pictures = Named(nodes, "", QString::fromUtf8(example.Caption));
    ASSERT_FALSE(pictures.empty()) << "the picture named " << example.Caption;
    const std::string pictureLines = PictureLines(example);
    const bool described = std::any_of(pictures.begin(), pictures.end(), [&](const TAccessibleNode* node) {
      return pictureLines.empty() ? !node->description.empty() : node->description == pictureLines;
    });
    EXPECT_TRUE(described) << "the picture described by\n" << pictureLines << "\nfound:" << Listed(pictures);

    // The Lichtrechnung: the pane says its first sentence, its text reads in full.
    const std::string why = WhySentence(form->ExplainWindow->Explanation());
    sentences.insert(why);
    const auto panes = Named(nodes, "", form->ExplainPane->windowTitle());
    EXPECT_TRUE(std::any_of(panes.begin(), panes.end(),
                            [&](const TAccessibleNode* node) { return node->description == why && !node->hasText; }))
        << "the pane described by '" << why << "'; found:" << Listed(panes);
    EXPECT_TRUE(std::any_of(panes.begin(), panes.end(), [&](const TAccessibleNode* node) {
      return node->hasText && node->text.find(why) != std::string::npos;
    })) << "the explanation read";

    // The calls pane's lines, as the listing shows them.
    const auto listings = Named(nodes, "", form->CallsPane->windowTitle());
    EXPECT_TRUE(std::any_of(
        listings.begin(), listings.end(),
        [&](const TAccessibleNode* node) { return node->hasText && node->text == ListingText().toStdString(); }))
        << "the listing read:" << Listed(listings);
    ASSERT_FALSE(CallListing.Lines.empty());
  }
  EXPECT_GT(sentences.size(), 1u) << "the explained point lies on a body of some example";
}
