// SPDX-License-Identifier: MIT
// What assistive technology reads of a tool window's controls and body.
#include <gtest/gtest.h>

#include <objbase.h>
#include <oleacc.h>

#include <string>

#include "tests/platform/ui/win32/ProbeTool.h"
#include "tests/platform/ui/win32/ScriptedDialog.h"

namespace {

using platform::ToolBody;

// Reads names and descriptions through IAccessible, the interface a screen reader uses, and
// compares them with what the tool window should offer. Read turns a window handle into text, and
// puts failures into that text too, so a comparison shows what went wrong. The test opens the tool
// in one step, reads in the next, and compares after the dialog has ended, once for each kind of
// body.
enum class Property { Name, Description };

std::wstring Read(HWND window, Property property) {
    IAccessible* accessible = nullptr;
    const HRESULT found =
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                   reinterpret_cast<void**>(&accessible));
    if (FAILED(found)) {
        return L"(no accessible object: " + std::to_wstring(static_cast<unsigned long>(found)) +
               L")";
    }
    VARIANT self{};
    // CHILDID_SELF asks about the window's own object, not about an element inside it.
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT result = property == Property::Name ? accessible->get_accName(self, &text)
                                                      : accessible->get_accDescription(self, &text);
    accessible->Release();
    // A call can succeed with S_FALSE and leave the string null, so both are checked before the
    // copy.
    std::wstring value = SUCCEEDED(result) && text != nullptr ? text : L"(none)";
    SysFreeString(text);
    return value;
}

TEST(ToolAccessibility, ControlsAndTheBodyHaveTheirNamesAndTheBodyItsDescription) {
    ProbeTool::ClearKeptPlace();
    // Initialises COM for this thread before any accessible object is asked for; CoUninitialize
    // balances it after the last dialog has gone.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (const ToolBody body : {ToolBody::Drawing, ToolBody::List}) {
        SCOPED_TRACE(body == ToolBody::Drawing ? "drawing" : "list");
        ProbeTool tool(body);
        std::wstring edit, box, button, bodyName, description;
        ScriptedDialog dialog({
            [&](ScriptedDialog& d) { tool.Open(d); },
            [&](ScriptedDialog&) {
                // Set while the window is open, so the reading below also shows that a later
                // description reaches the body.
                tool.SetBodyDescription("Input 1: 0 to 1, now 1");
                edit = Read(tool.Control(ProbeTool::kFindEdit), Property::Name);
                box = Read(tool.Control(ProbeTool::kPause), Property::Name);
                button = Read(tool.Control(ProbeTool::kSave), Property::Name);
                bodyName = Read(tool.Body(), Property::Name);
                description = Read(tool.Body(), Property::Description);
            },
        });
        EXPECT_EQ(dialog.DoModal(), 0);
        EXPECT_EQ(edit, L"Text to find");
        EXPECT_EQ(box, L"Pause");
        EXPECT_EQ(button, L"Save the list");
        EXPECT_EQ(bodyName, L"Probe body");
        EXPECT_EQ(description, L"Input 1: 0 to 1, now 1");
    }
    CoUninitialize();
    ProbeTool::ClearKeptPlace();
}

}  // namespace
