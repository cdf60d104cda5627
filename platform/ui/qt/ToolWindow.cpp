// SPDX-License-Identifier: MIT
// The toolkit-free tool window on Qt: a ToolWidget made each time it opens.
#include "platform/ui/ToolWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>

#include "platform/ui/ToolWindowPlace.h"
#include "platform/ui/qt/ToolWidget.h"
#include "platform/ui/qt/WidgetAccess.h"

namespace platform {

// Joins a ToolWindow to its widget: what the widget reports is passed on to the owner's handlers.
// It lives as long as the ToolWindow, while the widget comes and goes with Open and Close, so
// whatever must outlast a closing is kept here. The layout is held by reference and read again at
// each opening, so it has to outlive the ToolWindow.
struct ToolWindow::Native final : qt::ToolEvents {
    Native(ToolWindow& owner, const ToolWindowLayout& layout) : owner(owner), layout(layout) {}

    void OnCommand(int id) override { owner.OnCommand(id); }
    void OnEditChanged(int id) override { owner.OnEditChanged(id); }
    void OnPaint(Canvas& canvas) override { owner.OnPaint(canvas); }
    void OnPointer(const PointerEvent& event) override { owner.OnPointer(event); }
    std::string RowText(std::size_t row) const override { return owner.RowText(row); }
    void OnCloseAsked() override { owner.Close(); }

    ToolWindow& owner;
    const ToolWindowLayout& layout;
    // The panel's window owns it on Qt's side, so it never outlives that one.
    QPointer<qt::ToolWidget> widget;
    // Replayed into each new widget by Open.
    std::vector<std::pair<char, int>> shortcuts;
};

ToolWindow::ToolWindow(const ToolWindowLayout& layout)
    : m_native(std::make_unique<Native>(*this, layout)) {}

// Deletes the widget directly instead of calling Close: the place is not saved and OnClosed is not
// called, since the derived part of the object is already gone. If the owner's window took the
// widget with it, the pointer is null and nothing happens.
ToolWindow::~ToolWindow() {
    delete m_native->widget.data();
}

namespace {

// A place kept from another screen arrangement that no screen shows any more is not used.
bool OnSomeScreen(const QRect& rect) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Any overlap is enough, even a corner. The available geometry leaves out the space of
        // task bars and panels.
        if (screen->availableGeometry().intersects(rect)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Shows the window, making its widget if there is none. Nothing set on an earlier widget carries
// over: titles, check marks, texts and rows start from the layout again, and only shortcuts and
// the saved place return.
void ToolWindow::Open(const DialogWindow& owner) {
    Native& native = *m_native;
    // Already open: the window is restored if minimised and brought to the front, and `owner`
    // plays no part.
    if (native.widget) {
        native.widget->showNormal();
        native.widget->raise();
        native.widget->activateWindow();
        return;
    }
    // As a child of the owner's window the widget is destroyed with it, and the QPointer then
    // turns null by itself.
    native.widget = new qt::ToolWidget(native.layout, native, qt::WindowOf(owner));
    for (const auto& [letter, commandId] : native.shortcuts) {
        native.widget->AddShortcut(letter, commandId);
    }
    const std::optional<PixelRect> place =
        LoadToolWindowPlace(native.layout.geometryPlace, native.layout.geometryPrefix);
    // A PixelRect's right and bottom lie just past the area, so left 100 and right 500 make a
    // width of 400.
    const QRect kept = place ? QRect(place->left, place->top, place->right - place->left,
                                     place->bottom - place->top)
                             : QRect();
    if (place && OnSomeScreen(kept)) {
        native.widget->setGeometry(kept);
    } else {
        // Only the size is given; the position is left to the window system.
        native.widget->resize(native.layout.initialSize.width, native.layout.initialSize.height);
    }
    native.widget->show();
}

// Does nothing when already closed, so a repeated call neither saves the place again nor repeats
// OnClosed.
void ToolWindow::Close() {
    Native& native = *m_native;
    if (!native.widget) {
        return;
    }
    // The area without the frame, which is also what setGeometry in Open takes, so the window does
    // not creep from one opening to the next. The edges are summed because QRect::right() is one
    // less: x 100 and width 400 save 500, not 499.
    const QRect rect = native.widget->geometry();
    SaveToolWindowPlace(native.layout.geometryPlace, native.layout.geometryPrefix,
                        {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()});
    qt::ToolWidget* widget = native.widget.data();
    // Cleared before the widget is hidden and OnClosed runs, so both find IsOpen false, and an
    // Open from OnClosed makes a new widget instead of reviving this one.
    native.widget = nullptr;
    widget->hide();
    // It may be in the middle of telling us something.
    widget->deleteLater();
    OnClosed();
}

// Also false, without Close or OnClosed having run, once the owner's window has destroyed the
// widget.
bool ToolWindow::IsOpen() const {
    return m_native->widget != nullptr;
}

// On Qt the handle is the QWidget pointer itself, as AskSaveFileName expects of its owner; 0 while
// closed.
std::uintptr_t ToolWindow::WindowHandle() const {
    return reinterpret_cast<std::uintptr_t>(m_native->widget.data());
}

// False as well when the window is closed, the id is unknown or the control is no check box.
bool ToolWindow::IsChecked(int id) const {
    const auto* box =
        m_native->widget ? qobject_cast<const QCheckBox*>(m_native->widget->Control(id)) : nullptr;
    return box != nullptr && box->isChecked();
}

void ToolWindow::SetChecked(int id, bool checked) {
    if (auto* box =
            m_native->widget ? qobject_cast<QCheckBox*>(m_native->widget->Control(id)) : nullptr) {
        box->setChecked(checked);
    }
}

// An empty result may mean an empty field, a closed window or an id that is no edit field.
std::string ToolWindow::GetText(int id) const {
    const auto* edit =
        m_native->widget ? qobject_cast<const QLineEdit*>(m_native->widget->Control(id)) : nullptr;
    return edit != nullptr ? edit->text().toLocal8Bit().toStdString() : std::string();
}

void ToolWindow::SetText(int id, std::string_view text) {
    QWidget* control = m_native->widget ? m_native->widget->Control(id) : nullptr;
    const QString value = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    // qobject_cast passes nullptr through, so a closed window or an unknown id falls past both
    // branches. QAbstractButton covers check boxes and push buttons alike.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(value);
    } else if (auto* box = qobject_cast<QAbstractButton*>(control)) {
        box->setText(value);
    }
}

// Lasts until the window closes; the next opening starts with the layout's title.
void ToolWindow::SetTitle(std::string_view title) {
    if (m_native->widget) {
        m_native->widget->setWindowTitle(
            QString::fromLocal8Bit(title.data(), static_cast<qsizetype>(title.size())));
    }
}

void ToolWindow::Redraw() {
    if (m_native->widget && m_native->widget->Drawing() != nullptr) {
        // Only schedules the repaint, so several calls in a row end in one OnPaint.
        m_native->widget->Drawing()->update();
    }
}

void ToolWindow::SetBodyDescription(std::string_view description) {
    if (!m_native->widget) {
        return;
    }
    // One of the two bodies always exists, so without a drawing area the list is there.
    QWidget* body = m_native->widget->Drawing() != nullptr
                        ? static_cast<QWidget*>(m_native->widget->Drawing())
                        : m_native->widget->List();
    body->setAccessibleDescription(
        QString::fromLocal8Bit(description.data(), static_cast<qsizetype>(description.size())));
}

// A new widget starts with no rows, so the count has to be given again after each opening.
void ToolWindow::SetRowCount(std::size_t count, std::size_t droppedFromFront) {
    if (m_native->widget && m_native->widget->Rows() != nullptr) {
        m_native->widget->Rows()->Update(count, droppedFromFront);
    }
}

void ToolWindow::ShowRow(std::size_t row) {
    if (m_native->widget && m_native->widget->List() != nullptr) {
        QListView* list = m_native->widget->List();
        // A row past the end gives an invalid index, and the list does not scroll.
        list->scrollTo(list->model()->index(static_cast<int>(row), 0));
    }
}

std::vector<std::size_t> ToolWindow::SelectedRows() const {
    std::vector<std::size_t> rows;
    if (!m_native->widget || m_native->widget->List() == nullptr) {
        return rows;
    }
    for (const QModelIndex& index : m_native->widget->List()->selectionModel()->selectedIndexes()) {
        rows.push_back(static_cast<std::size_t>(index.row()));
    }
    // Qt returns the selection in no promised order; callers get the rows ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ToolWindow::ClearSelection() {
    if (m_native->widget && m_native->widget->List() != nullptr) {
        m_native->widget->List()->clearSelection();
    }
}

// Works before or during an opening: the stored copy serves later widgets, the direct call the
// present one.
void ToolWindow::AddShortcut(char letter, int commandId) {
    m_native->shortcuts.emplace_back(letter, commandId);
    if (m_native->widget) {
        m_native->widget->AddShortcut(letter, commandId);
    }
}

void ToolWindow::CopyToClipboard(std::string_view text) {
    QApplication::clipboard()->setText(
        QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
}

qt::ToolWidget* qt::WidgetOf(const ToolWindow& window) {
    return window.GetNative().widget.data();
}

}  // namespace platform
