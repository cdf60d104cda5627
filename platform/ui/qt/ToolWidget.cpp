// SPDX-License-Identifier: MIT
#include "platform/ui/qt/ToolWidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/qt/QtCanvas.h"

namespace platform::qt {
namespace {

// A wheel notch turns the wheel by 15 degrees, reported in eighths of a degree.
constexpr int kEighthsPerNotch = 120;

// A null text reads as empty, so a layout may leave its optional texts unset. The bytes are taken
// in the locale's 8-bit encoding.
QString TextOf(const char* text) {
    return QString::fromLocal8Bit(text != nullptr ? text : "");
}

// Builds the widget for one strip entry and wires what the user does with it to `events` under the
// entry's id. The lambdas copy the id but hold `events` by reference, so `events` must live as
// long as `parent`, which is the connections' context and ends them when it is destroyed.
QWidget* MakeStripControl(const StripControl& control, ToolEvents& events, QWidget* parent) {
    const int id = control.id;
    QWidget* widget = nullptr;
    switch (control.kind) {
        case StripControlKind::CheckBox: {
            auto* box = new QCheckBox(TextOf(control.text), parent);
            // `clicked` comes from the user only: a box set from code with setChecked does not
            // send it, so ToolWindow::SetChecked never comes back as a command.
            QObject::connect(box, &QCheckBox::clicked, parent,
                             [&events, id] { events.OnCommand(id); });
            widget = box;
            break;
        }
        case StripControlKind::PushButton: {
            auto* button = new QPushButton(TextOf(control.text), parent);
            button->setAutoDefault(false);
            QObject::connect(button, &QPushButton::clicked, parent,
                             [&events, id] { events.OnCommand(id); });
            widget = button;
            break;
        }
        case StripControlKind::Edit: {
            auto* edit = new QLineEdit(TextOf(control.text), parent);
            // Room for the average characters asked for, plus one line height for frame and
            // margins: 10 characters of 7 pixels in a 16 pixel high font give 86. Zero or less
            // leaves the width to the layout.
            if (control.widthChars > 0) {
                edit->setFixedWidth(edit->fontMetrics().averageCharWidth() * control.widthChars +
                                    edit->fontMetrics().height());
            }
            // `textEdited`, unlike `textChanged`, stays silent when setText fills the field, so a
            // handler may set the text without calling itself again.
            QObject::connect(edit, &QLineEdit::textEdited, parent,
                             [&events, id] { events.OnEditChanged(id); });
            widget = edit;
            break;
        }
        case StripControlKind::Label:
            widget = new QLabel(TextOf(control.text), parent);
            break;
    }
    widget->setAccessibleName(TextOf(control.accessibleName));
    return widget;
}

}  // namespace

// The list is flat: a valid parent is itself a row, and rows have no children.
int RowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_count;
}

// Other roles get an empty QVariant, which leaves font, colours and alignment to the view. No text
// is cached, so a dataChanged signal is enough to have a row read anew through RowText.
QVariant RowModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_count) {
        return {};
    }
    const std::string text = m_events.RowText(static_cast<std::size_t>(index.row()));
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// Takes the view from the old rows to the new in two steps: rows gone from the front are removed,
// then the tail is fitted to `count`. With 100 rows, Update(100, 10) removes rows 0 to 9, leaving
// 90, and inserts rows 90 to 99. The view thus knows which rows survived, and their selection
// moves with them.
void RowModel::Update(std::size_t count, std::size_t droppedFromFront) {
    // More rows may have been dropped than this model ever held: 500 dropped from 100 removes just
    // the 100.
    const int dropped = static_cast<int>(std::min<std::size_t>(droppedFromFront, m_count));
    if (dropped > 0) {
        beginRemoveRows({}, 0, dropped - 1);
        m_count -= dropped;
        endRemoveRows();
    }
    const int wanted = static_cast<int>(count);
    if (wanted > m_count) {
        beginInsertRows({}, m_count, wanted - 1);
        m_count = wanted;
        endInsertRows();
    } else if (wanted < m_count) {
        // Rows missing beyond those dropped from the front could be any of them, so the view
        // starts afresh and loses its selection.
        beginResetModel();
        m_count = wanted;
        endResetModel();
    } else if (dropped > 0 || wanted > 0) {
        // Rows kept their places but may read differently now.
        emit dataChanged(index(0), index(m_count - 1));
    }
}

DrawingArea::DrawingArea(ToolEvents& events, QWidget* parent) : QWidget(parent), m_events(events) {
    // Moves are reported with no button held too.
    setMouseTracking(true);
    // Focus by click and by Tab, so that key presses reach the area and with it the window's
    // shortcut filter.
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background before a repaint, so OnPaint has to cover the whole area,
    // or old pixels show through.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The canvas refers to a painter that lives only for this call, so OnPaint must not keep it. The
// canvas has the size of the whole area, whatever part asked for the repaint.
void DrawingArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QtCanvas canvas(painter, {width(), height()});
    m_events.OnPaint(canvas);
}

// Positions lose their fraction: 10.7 becomes 10.
void DrawingArea::Tell(PointerAction action, const QPointF& at, bool left, int wheelSteps) {
    m_events.OnPointer(
        {action, {static_cast<int>(at.x()), static_cast<int>(at.y())}, wheelSteps, left});
}

void DrawingArea::mousePressEvent(QMouseEvent* event) {
    Tell(PointerAction::Press, event->position(), (event->buttons() & Qt::LeftButton) != 0);
}

void DrawingArea::mouseMoveEvent(QMouseEvent* event) {
    Tell(PointerAction::Move, event->position(), (event->buttons() & Qt::LeftButton) != 0);
}

void DrawingArea::mouseReleaseEvent(QMouseEvent* event) {
    Tell(PointerAction::Release, event->position(), false);
}

// Fine wheels and touchpads send parts of a notch, which add up here until they make a whole one.
// Three events of 50 give 50, 100 and 150: the third reports one step and keeps 30. Division
// rounds towards zero, so -150 likewise gives -1 and keeps -30.
void DrawingArea::wheelEvent(QWheelEvent* event) {
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / kEighthsPerNotch;
    m_wheelRemainder -= steps * kEighthsPerNotch;
    if (steps != 0) {
        Tell(PointerAction::Wheel, event->position(), false, steps);
    }
}

void DrawingArea::leaveEvent(QEvent*) {
    // A point outside the area, so that nothing in it can count as being under the pointer.
    m_events.OnPointer({PointerAction::Leave, {-1, -1}, 0, false});
}

// Sets either m_drawing or the pair m_list and m_rows; the others stay nullptr, which is how
// ToolWindow tells the two bodies apart. Qt's parent links own the widgets, so the members are
// plain pointers.
ToolWidget::ToolWidget(const ToolWindowLayout& layout, ToolEvents& events, QWidget* owner)
    : QWidget(owner, Qt::Window), m_events(events) {
    setWindowTitle(TextOf(layout.title));
    auto* column = new QVBoxLayout(this);
    auto* strip = new QHBoxLayout;
    for (const StripControl& control : layout.strip) {
        QWidget* widget = MakeStripControl(control, events, this);
        strip->addWidget(widget);
        // If two entries share an id, the first one keeps it.
        m_controls.emplace(control.id, widget);
    }
    strip->addStretch(1);
    column->addLayout(strip);
    if (layout.body == ToolBody::Drawing) {
        m_drawing = new DrawingArea(events, this);
        m_drawing->setAccessibleName(TextOf(layout.bodyAccessibleName));
        column->addWidget(m_drawing, 1);
    } else {
        m_list = new QListView(this);
        m_rows = new RowModel(events);
        // setModel does not take ownership, so the list is made the model's parent to have both go
        // together.
        m_rows->setParent(m_list);
        m_list->setModel(m_rows);
        // Every row is one line of the same height, so a long list costs only what shows.
        m_list->setUniformItemSizes(true);
        m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        m_list->setAccessibleName(TextOf(layout.bodyAccessibleName));
        column->addWidget(m_list, 1);
    }
    // Key presses go to the focused widget first, hence the filter on each one. This has to come
    // last: findChildren sees only what exists by now, and a widget added later would not answer
    // to the shortcuts.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

QWidget* ToolWidget::Control(int id) const {
    const auto found = m_controls.find(id);
    return found != m_controls.end() ? found->second : nullptr;
}

// `letter` has to be a capital from A to Z, as eventFilter compares it with one. If a letter is
// added twice, the first command wins.
void ToolWidget::AddShortcut(char letter, int commandId) {
    m_shortcuts.emplace_back(letter, commandId);
}

bool ToolWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Other modifier bits, such as the keypad's, are masked out, while Ctrl+Shift or Ctrl+Alt with
    // a letter is no shortcut.
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (modifiers != Qt::ControlModifier || key->key() < Qt::Key_A || key->key() > Qt::Key_Z) {
        return false;
    }
    // Qt numbers its letter keys in order, so Key_C gives 'A' + 2, which is 'C'.
    const char letter = static_cast<char>('A' + (key->key() - Qt::Key_A));
    for (const auto& [shortcutLetter, commandId] : m_shortcuts) {
        if (shortcutLetter == letter) {
            m_events.OnCommand(commandId);
            // The key ends here: a focused field does not also act on it, as it would on Ctrl+A.
            return true;
        }
    }
    return false;
}

void ToolWidget::closeEvent(QCloseEvent* event) {
    // Qt must not hide the widget by itself: OnCloseAsked leads to ToolWindow::Close, which saves
    // the place before it hides and deletes the widget.
    event->ignore();
    m_events.OnCloseAsked();
}

}  // namespace platform::qt
