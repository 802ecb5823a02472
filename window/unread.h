// Parts of the window that a screen reader leaves out: a lesson's caption that names
// nothing, and the inner parts of Qt's scrolling views (their viewport, the corners and
// the scroll bars' holders), which would be read as nameless "fillers" around the text
// that is read already.
#pragma once

class QAbstractScrollArea;
class QWidget;

// Tells screen readers that `widget` is not there to be read (AT-SPI: not showing).
void LeaveUnread(QWidget* widget);

// The same for the parts inside `view`, whose text or table is read as the view's.
void LeaveInnerPartsUnread(QAbstractScrollArea* view);
