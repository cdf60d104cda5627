// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/UserSettings.h"

// A window of its own beside a dialog: resizable, not modal, one row of small controls along its
// top and a body under them that fills the rest, either a drawing area or a long list that asks
// for each row's text only when it shows it. Its place and size are kept in the user's settings.
// Each window system implements this header in its own folder, as it does DialogWindow.
namespace platform {

class DialogWindow;

enum class StripControlKind { CheckBox, PushButton, Edit, Label };

struct StripControl {
    int id;
    StripControlKind kind;
    const char* text;
    int widthChars;  // an edit's width, in average characters; 0 for the others: as its text
    const char* accessibleName;
};

enum class ToolBody { Drawing, List };

struct ToolWindowLayout {
    const char* title;
    std::span<const StripControl> strip;
    ToolBody body;
    const char* bodyAccessibleName;
    PixelSize initialSize;
    // Where the place and size are kept: values "<geometryPrefix>x", "...y", "...width",
    // "...height".
    SettingsPlace geometryPlace;
    const char* geometryPrefix;
};

enum class PointerAction { Press, Move, Release, Wheel, Leave };

struct PointerEvent {
    PointerAction action;
    PixelPoint at;    // in the drawing area
    int wheelSteps;   // Wheel: + away from the user, one per notch
    bool leftButton;  // held during the event (Press and Move)
};

class ToolWindow {
  public:
    explicit ToolWindow(const ToolWindowLayout& layout);
    virtual ~ToolWindow();
    ToolWindow(const ToolWindow&) = delete;
    ToolWindow& operator=(const ToolWindow&) = delete;

    // Shows the window where it was last, or brings it to the front when it is open already.
    // `owner` is the window it belongs to: it closes when that one closes.
    void Open(const DialogWindow& owner);
    // Keeps its place and size and closes it; OnClosed follows.
    void Close();
    bool IsOpen() const;
    // The system's handle of the window while open, else 0 (owns a message box, say).
    std::uintptr_t WindowHandle() const;

    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);  // without OnCommand
    std::string GetText(int id) const;
    void SetText(int id, std::string_view text);  // without OnEditChanged
    void SetTitle(std::string_view title);

    // The drawing body: OnPaint soon, once however often asked.
    void Redraw();
    void SetBodyDescription(std::string_view description);

    // The list body now holds `count` rows, the first `droppedFromFront` of those it held before
    // gone (the rest move up, their selection with them); texts are asked for as rows show.
    void SetRowCount(std::size_t count, std::size_t droppedFromFront = 0);
    void ShowRow(std::size_t row);
    std::vector<std::size_t> SelectedRows() const;  // ascending
    void ClearSelection();

    // Ctrl plus a letter, whatever of the window has the focus: OnCommand(commandId).
    void AddShortcut(char letter, int commandId);
    void CopyToClipboard(std::string_view text);

    struct Native;
    Native& GetNative() const { return *m_native; }

  protected:
    virtual void OnCommand(int id);      // a button pressed, a box ticked or not, a shortcut
    virtual void OnEditChanged(int id);  // the operator changed an edit's text
    virtual void OnPaint(Canvas& canvas);
    virtual void OnPointer(const PointerEvent& event);
    virtual std::string RowText(std::size_t row) const;
    virtual void OnClosed();

  private:
    friend struct Native;
    std::unique_ptr<Native> m_native;
};

// The system's save dialog, owned by `owner`, with the focus in its file name field: the chosen
// path, or none when cancelled. `filter` names the type, as "CSV files (*.csv)".
std::optional<std::string> AskSaveFileName(std::uintptr_t ownerHandle, std::string_view title,
                                           std::string_view suggestedName, std::string_view filter);

}  // namespace platform
