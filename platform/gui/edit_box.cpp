/*
 * Lays a Qt input widget over the desktop window: a multi-line area for Text, a single line for
 * the other kinds. Showing the box gives it the keyboard, and hiding it returns the keyboard to
 * the desktop window. An event filter sees the box's key presses first and offers them to
 * DesktopWindow::TakeKey; those it takes don't reach the widget.
 */
#include "platform/gui/edit_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

#include "platform/gui/desktop_window.h"
#include "platform/gui/qt_bridge.h"

namespace platform {
namespace {

constexpr const char* kLook =
    "background: white; color: black; border: none; padding: 8px;"
    "selection-background-color: #FF7302; selection-color: white";

std::unique_ptr<QWidget> MakeTextArea(const QString& text) {
  auto area = std::make_unique<QPlainTextEdit>(text);
  area->setTabChangesFocus(true);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A QPlainTextEdit starts with its caret before the text, whereas a QLineEdit puts it at the end
  // by itself.
  area->moveCursor(QTextCursor::End);
  return area;
}

std::unique_ptr<QWidget> MakeLine(EditBox::Kind kind, const QString& text) {
  auto line = std::make_unique<QLineEdit>(text);
  line->setAlignment(Qt::AlignTop);
  if (kind == EditBox::Kind::Password) {
    line->setEchoMode(QLineEdit::Password);
  } else {
    line->setInputMethodHints(Qt::ImhDigitsOnly);
    // The hint above merely advises the input method; the validator is what refuses other
    // characters as they are typed. It isn't applied to the text given at the start. The line owns
    // it as its parent.
    line->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), line.get()));
  }
  return line;
}

}  // namespace

struct EditBox::Widget : QObject {
  bool eventFilter(QObject*, QEvent* event) override {
    return event->type() == QEvent::KeyPress &&
           DesktopWindow::Get().TakeKey(static_cast<QKeyEvent&>(*event));
  }

  // Owned here although the desktop window becomes its Qt parent. Deleting the box first removes
  // it from the parent's children, so an EditBox must go before the desktop window does.
  std::unique_ptr<QWidget> box;
};

EditBox::EditBox(Kind kind, const Font& font, std::u16string_view text)
    : widget_(std::make_unique<Widget>()) {
  widget_->box = kind == Kind::Text ? MakeTextArea(ToQt(text)) : MakeLine(kind, ToQt(text));
  QWidget& box = *widget_->box;
  box.setParent(&DesktopWindow::Get());
  box.setStyleSheet(kLook);
  box.setFont(ToQt(font));
  box.setContextMenuPolicy(Qt::NoContextMenu);
  box.installEventFilter(widget_.get());
  box.hide();
}

// Hiding also hands the focus back, so that keys reach the desktop window after the box is gone.
EditBox::~EditBox() { SetVisible(false); }

std::u16string EditBox::text() const {
  // Either kind of widget names its content as its user property.
  const QWidget& box = *widget_->box;
  // This reads the real text even of a password, unlike shown().
  return box.metaObject()->userProperty().read(&box).toString().toStdU16String();
}

std::u16string EditBox::shown() const {
  const auto* line = qobject_cast<const QLineEdit*>(widget_->box.get());
  return line ? line->displayText().toStdU16String() : text();
}

void EditBox::Place(const Rect& area) { widget_->box->setGeometry(ToQt(area)); }

void EditBox::SetVisible(bool visible) {
  widget_->box->setVisible(visible);
  (visible ? *widget_->box : DesktopWindow::Get()).setFocus();
}

Image EditBox::Picture() const {
  QImage picture(widget_->box->size(), QImage::Format_RGB32);
  // Rendering works on a hidden widget too, so the picture can stand in for a box that is out of
  // sight.
  widget_->box->render(&picture);
  return QtBridge::Wrap(std::move(picture));
}

}  // namespace platform
