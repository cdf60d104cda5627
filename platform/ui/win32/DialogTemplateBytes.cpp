// SPDX-License-Identifier: MIT
#include "platform/ui/win32/DialogTemplateBytes.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <string_view>

namespace platform::win32 {
namespace {

// The predefined window classes, as the ordinals a template names them by.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;
// Stands before an ordinal where a class or title could also be a string. The extended template's
// signature has the same value.
constexpr WORD kOrdinalMark = 0xFFFF;

// DS_SETFONT tells the system that font fields follow the caption, which BuildDialogTemplate
// writes in every case.
constexpr DWORD kDialogStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;

// Appends the pieces of a template, each where the format wants it.
class TemplateWriter {
  public:
    void Word(WORD value) { Raw(&value, sizeof value); }
    void Dword(DWORD value) { Raw(&value, sizeof value); }
    void Short(short value) { Raw(&value, sizeof value); }
    void Byte(BYTE value) { Raw(&value, sizeof value); }
    // A NUL-terminated UTF-16 string, from text in the ANSI code page.
    void Text(std::string_view text) {
        // Empty text is the terminator alone. "OK" takes six bytes: two UTF-16 units and the zero
        // Word.
        if (!text.empty()) {
            const int length = MultiByteToWideChar(CP_ACP, 0, text.data(),
                                                   static_cast<int>(text.size()), nullptr, 0);
            std::wstring wide(static_cast<std::size_t>(length), L'\0');
            MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                length);
            Raw(wide.data(), wide.size() * sizeof(wchar_t));
        }
        Word(0);
    }
    void Ordinal(WORD ordinal) {
        Word(kOrdinalMark);
        Word(ordinal);
    }
    // Counts from the template's start: 30 bytes are padded to 32, while 32 stay as they are.
    void AlignToDword() {
        while (m_bytes.size() % sizeof(DWORD) != 0) {
            m_bytes.push_back(0);
        }
    }
    // Returned as 32-bit values so that the memory is aligned as the system requires of a
    // template. The size is rounded up: 10 bytes give 3 values, the last two bytes being zero.
    std::vector<std::uint32_t> Words() const {
        std::vector<std::uint32_t> words((m_bytes.size() + 3) / 4);
        std::memcpy(words.data(), m_bytes.data(), m_bytes.size());
        return words;
    }

  private:
    // Copies the value as it lies in memory, with no padding, so alignment is up to the caller.
    void Raw(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
    std::vector<unsigned char> m_bytes;
};

// Push buttons and group boxes share a class, as do labels and pictures; KindStyle adds the bits
// that tell them apart.
WORD ClassOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
            return kEditClass;
        case ControlKind::PushButton:
        case ControlKind::GroupBox:
            return kButtonClass;
        case ControlKind::Label:
        case ControlKind::Picture:
            return kStaticClass;
    }
    return kStaticClass;
}

DWORD KindStyle(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
            return ES_LEFT;
        case ControlKind::PushButton:
            return BS_PUSHBUTTON;
        case ControlKind::GroupBox:
            return BS_GROUPBOX;
        case ControlKind::Label:
            return 0;
        case ControlKind::Picture:
            // Makes the static control read its title as a bitmap resource, which is why
            // BuildDialogTemplate writes an ordinal there for pictures.
            return SS_BITMAP;
    }
    return 0;
}

}  // namespace

// Translates the toolkit-free flags into window styles. An Edit with kTabStop and kBorder ends up
// with WS_CHILD, WS_VISIBLE, ES_LEFT, WS_TABSTOP and WS_BORDER, and no extended style.
ControlStyles StylesOf(const ControlTemplate& control) {
    struct Flag {
        unsigned ours;
        DWORD style;
        DWORD extendedStyle;
    };
    // The table does not look at the control's kind. The ES_ styles are meant for edit fields; the
    // same bits mean other things to other classes, so templates should set those flags on edits
    // only. SS_LEFT is zero and adds nothing.
    static constexpr Flag kFlags[] = {
        {kTabStop, WS_TABSTOP, 0},
        {kGroupStart, WS_GROUP, 0},
        {kBorder, WS_BORDER, 0},
        {kReadOnly, ES_READONLY, 0},
        {kPassword, ES_PASSWORD, 0},
        {kAutoHScroll, ES_AUTOHSCROLL, 0},
        {kStaticEdge, 0, WS_EX_STATICEDGE},
        {kRightAligned, 0, WS_EX_RIGHT},
        {kLeftAligned, SS_LEFT, 0},
    };
    ControlStyles styles{WS_CHILD | WS_VISIBLE | KindStyle(control.kind), 0};
    for (const Flag& flag : kFlags) {
        if (control.style & flag.ours) {
            styles.style |= flag.style;
            styles.extendedStyle |= flag.extendedStyle;
        }
    }
    return styles;
}

// The usual dialog; WS_EX_APPWINDOW gives it a button of its own on the task bar.
std::vector<std::uint32_t> BuildDialogTemplate(const DialogTemplate& dialogTemplate) {
    return BuildDialogTemplate(dialogTemplate, {kDialogStyle, WS_EX_APPWINDOW});
}

// Writes the extended dialog template: a header, then one item for each control. The format has no
// field names or offsets, so the order and width of each write are the format itself, and one too
// many or too few shifts all that follows. Styles passed in by a caller need DS_SETFONT, as the
// font fields are always written.
std::vector<std::uint32_t> BuildDialogTemplate(const DialogTemplate& dialogTemplate,
                                               ControlStyles windowStyles) {
    TemplateWriter out;
    out.Word(1);             // dlgVer
    out.Word(kOrdinalMark);  // signature: the extended form
    out.Dword(0);            // helpID
    // In the extended form the extended style comes before the style, here and in the items.
    out.Dword(windowStyles.extendedStyle);
    out.Dword(windowStyles.style);
    // The system reads exactly this many items, so it has to match the loop below.
    out.Word(static_cast<WORD>(dialogTemplate.controls.size()));
    out.Short(0);  // x, y: the window is placed once initialised
    out.Short(0);
    // Sizes are in dialog units, which the system scales by the font named below.
    out.Short(static_cast<short>(dialogTemplate.cx));
    out.Short(static_cast<short>(dialogTemplate.cy));
    out.Word(0);  // no menu
    out.Word(0);  // the system's dialog class
    out.Text(dialogTemplate.caption);
    out.Word(static_cast<WORD>(dialogTemplate.fontPoints));
    out.Word(FW_NORMAL);
    out.Byte(FALSE);  // italic
    out.Byte(DEFAULT_CHARSET);
    out.Text(dialogTemplate.fontName);
    for (const ControlTemplate& control : dialogTemplate.controls) {
        // Each item has to start on a DWORD boundary, and the text or the Word before it can end
        // two bytes short of one.
        out.AlignToDword();
        const ControlStyles styles = StylesOf(control);
        out.Dword(0);  // helpID
        out.Dword(styles.extendedStyle);
        out.Dword(styles.style);
        out.Short(static_cast<short>(control.x));
        out.Short(static_cast<short>(control.y));
        out.Short(static_cast<short>(control.cx));
        out.Short(static_cast<short>(control.cy));
        out.Dword(static_cast<DWORD>(control.id));  // kNoControlId: -1, as for any unnamed control
        out.Ordinal(ClassOf(control.kind));
        // The title is either an ordinal or a string, never both.
        if (control.kind == ControlKind::Picture) {
            out.Ordinal(static_cast<WORD>(control.imageId));  // the bitmap resource
        } else {
            out.Text(control.text);
        }
        // The count of extra bytes. It is needed even when zero, as the system reads it to find
        // the next item.
        out.Word(0);  // no creation data
    }
    return out.Words();
}

}  // namespace platform::win32
