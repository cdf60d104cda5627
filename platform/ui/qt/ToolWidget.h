// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QWidget>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/ui/ToolWindow.h"

namespace platform::qt {

// What a tool window's widgets report, in the handlers' words.
class ToolEvents {
  public:
    virtual void OnCommand(int id) = 0;
    virtual void OnEditChanged(int id) = 0;
    virtual void OnPaint(Canvas& canvas) = 0;
    virtual void OnPointer(const PointerEvent& event) = 0;
    virtual std::string RowText(std::size_t row) const = 0;
    virtual void OnCloseAsked() = 0;

  protected:
    ~ToolEvents() = default;
};

// The rows of a list body: only their number is kept; each text is asked for as it shows.
class RowModel final : public QAbstractListModel {
  public:
    explicit RowModel(ToolEvents& events) : m_events(events) {}
    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void Update(std::size_t count, std::size_t droppedFromFront);

  private:
    ToolEvents& m_events;
    int m_count = 0;
};

// The drawing body: each repaint is drawn by the window's code on a canvas.
class DrawingArea final : public QWidget {
  public:
    DrawingArea(ToolEvents& events, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void Tell(PointerAction action, const QPointF& at, bool left, int wheelSteps = 0);

    ToolEvents& m_events;
    int m_wheelRemainder = 0;  // eighths of a degree not yet a whole notch
};

// A tool window on Qt: the strip of controls along the top and the body under it.
class ToolWidget final : public QWidget {
  public:
    ToolWidget(const ToolWindowLayout& layout, ToolEvents& events, QWidget* owner);

    QWidget* Control(int id) const;
    DrawingArea* Drawing() const { return m_drawing; }
    QListView* List() const { return m_list; }
    RowModel* Rows() const { return m_rows; }
    void AddShortcut(char letter, int commandId);

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Ctrl plus a letter, on whichever of the window's widgets has the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ToolEvents& m_events;
    std::vector<std::pair<char, int>> m_shortcuts;
    std::map<int, QWidget*> m_controls;
    DrawingArea* m_drawing = nullptr;
    QListView* m_list = nullptr;
    RowModel* m_rows = nullptr;
};

// The tool window's widget while it is open, else nullptr: for tests that drive it.
ToolWidget* WidgetOf(const ToolWindow& window);

}  // namespace platform::qt
