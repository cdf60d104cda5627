// SPDX-License-Identifier: MIT
#include "platform/ui/win32/TextAccessible.h"

namespace platform::win32 {
namespace {

// The type is tested first because lVal is one member of a union and means a child id only under
// VT_I4. A child id such as 3, or a child passed as an object, is not the window itself and goes
// to the system's answer.
bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The caller owns the string and frees it with SysFreeString. The length is passed along, so an
// empty text still yields an allocated BSTR and null can only mean that memory ran out.
HRESULT Copy(const std::wstring& text, BSTR* out) {
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Everything but the two texts is the system's answer.
class TextAccessible final : public IAccessible {
  public:
    // Takes over the caller's reference to `standard` without an AddRef; the destructor gives it
    // back. Both pointers must be non-null, since the methods use them unchecked.
    TextAccessible(IAccessible* standard, std::shared_ptr<const AccessibleTexts> texts)
        : m_standard(standard), m_texts(std::move(texts)) {}
    // A copy would release m_standard a second time.
    TextAccessible(const TextAccessible&) = delete;
    TextAccessible& operator=(const TextAccessible&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        // IUnknown gets the same pointer at every call, as COM's identity rule asks. Other
        // interfaces are refused, not fetched from m_standard, because its pointer would lead to a
        // different object that knows nothing of m_texts.
        if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_references); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because m_references is gone once the object has deleted
        // itself.
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return m_standard->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return m_standard->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return m_standard->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override {
        return m_standard->Invoke(member, id, locale, flags, parameters, result, exception,
                                  argumentError);
    }

    // Only an unset name falls through to the system: a name set to an empty text is answered as
    // empty. With a name set, child {VT_I4, CHILDID_SELF} gets a fresh copy of it, while {VT_I4,
    // 2} gets m_standard's answer.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (IsSelf(child) && m_texts->name) {
            return Copy(*m_texts->name, name);
        }
        return m_standard->get_accName(child, name);
    }
    // Decided apart from the name, so a window may have its own description and still keep the
    // system's name, or the reverse.
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (IsSelf(child) && m_texts->description) {
            return Copy(*m_texts->description, description);
        }
        return m_standard->get_accDescription(child, description);
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return m_standard->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        return m_standard->get_accChildCount(count);
    }
    // Whatever object the system returns for a child is handed on unwrapped, so m_texts never
    // shows up in a child's answers.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return m_standard->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return m_standard->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return m_standard->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return m_standard->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return m_standard->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return m_standard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return m_standard->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return m_standard->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return m_standard->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return m_standard->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return m_standard->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        return m_standard->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return m_standard->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        return m_standard->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return m_standard->accDoDefaultAction(child);
    }
    // Goes to the system's object and leaves m_texts alone: while a name is set there, get_accName
    // goes on answering with that one.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return m_standard->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return m_standard->put_accValue(child, value);
    }

  private:
    // Private, so that the object can end only through Release, when the last reference goes; it
    // can be neither put on the stack nor deleted from outside.
    ~TextAccessible() { m_standard->Release(); }

    IAccessible* m_standard;
    // Shared, so the texts outlive the window if a client still holds this object, and read at
    // each call instead of being copied here.
    std::shared_ptr<const AccessibleTexts> m_texts;
    // Starts at 1 for the creator's own reference. It is changed only through the Interlocked
    // functions, which keep the count right when clients call from several threads.
    LONG m_references = 1;
};

}  // namespace

// The result carries one reference that belongs to the caller, who must Release it after handing
// the object out; clients add and drop their own. `standard` must not be released by the caller
// any more.
IAccessible* MakeTextAccessible(IAccessible* standard,
                                std::shared_ptr<const AccessibleTexts> texts) {
    return new TextAccessible(standard, std::move(texts));
}

}  // namespace platform::win32
