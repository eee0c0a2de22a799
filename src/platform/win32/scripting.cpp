// Win32 platform layer, scripting: the Script Control through its dual
// interface. The interface is declared here in its vtable order, since the
// compiler's headers do not carry it.
#include <windows.h>
#include <oleauto.h>

#include "platform/scripting.h"

namespace quorvel::platform {

// The interfaces stay outside the unnamed namespace: there GCC knows every
// class that could implement them, finds none, and drops the calls.
namespace script_control {

// {0E59F1D5-1FBE-11D0-8FF2-00A0D10038BC}
constexpr CLSID kScriptControlClass = {0x0E59F1D5, 0x1FBE, 0x11D0,
                                       {0x8F, 0xF2, 0x00, 0xA0, 0xD1, 0x00, 0x38, 0xBC}};
// {0E59F1D3-1FBE-11D0-8FF2-00A0D10038BC}
constexpr IID kScriptControlInterface = {0x0E59F1D3, 0x1FBE, 0x11D0,
                                         {0x8F, 0xF2, 0x00, 0xA0, 0xD1, 0x00, 0x38, 0xBC}};

// COM finds a method by its place in the vtable, not by its name. IDispatch fills slots 0 to 6, so
// get_Number is slot 7, get_Description slot 9 and get_Line slot 13. ReadEngineError calls just
// those last two; the others hold the places between, and removing or moving one would send a call
// to the wrong method.
struct IScriptError : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Number(LONG* number) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Source(BSTR* source) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Description(BSTR* description) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HelpFile(BSTR* file) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HelpContext(LONG* context) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Text(BSTR* text) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Line(LONG* line) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Column(LONG* column) = 0;
  virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
};

// The same rule of place holds here, so new declarations go after AddCode, in the component's
// order. Methods behind the last one called can be left out, since they don't shift the slots
// before them.
struct IScriptControl : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Language(BSTR* language) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Language(BSTR language) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_State(LONG* state) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_State(LONG state) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_SitehWnd(LONG window) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SitehWnd(LONG* window) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Timeout(LONG* milliseconds) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Timeout(LONG milliseconds) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AllowUI(VARIANT_BOOL* allow) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AllowUI(VARIANT_BOOL allow) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_UseSafeSubset(VARIANT_BOOL* safe) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_UseSafeSubset(VARIANT_BOOL safe) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Modules(IDispatch** modules) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Error(IScriptError** error) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CodeObject(IDispatch** object) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Procedures(IDispatch** procedures) = 0;
  virtual HRESULT STDMETHODCALLTYPE _AboutBox() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddObject(BSTR name, IDispatch* object, VARIANT_BOOL members) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddCode(BSTR code) = 0;
};

}  // namespace script_control

namespace {

using script_control::IScriptControl;
using script_control::IScriptError;
using script_control::kScriptControlClass;
using script_control::kScriptControlInterface;

// Holds one counted reference from StartScriptEngine to EndScriptEngine and is null otherwise.
// SetLanguage and ReadEngineError use it without a test, so their callers check first.
IScriptControl* g_engine = nullptr;

// The 8-bit text in the ANSI code page as a BSTR (nullptr when it cannot be made).
BSTR AnsiToBstr(const std::string& text) {
  // MultiByteToWideChar fails on a length of zero, which would look like a failed conversion; an
  // empty script has to become an empty BSTR instead.
  if (text.empty()) return SysAllocString(L"");
  // The first call only measures. With the length passed explicitly no terminator is counted:
  // "VBScript" gives 8, and SysAllocStringLen adds the closing zero itself.
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0);
  if (length <= 0) return nullptr;
  BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(length));
  if (wide == nullptr) return nullptr;
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide, length);
  return wide;
}

// Copies the text and leaves the BSTR to the caller to free. A null BSTR is COM's other form of
// the empty string, and a failed conversion also ends as "".
std::string BstrToAnsi(BSTR text) {
  if (text == nullptr) return "";
  const int length = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(SysStringLen(text)),
                                         nullptr, 0, nullptr, nullptr);
  if (length <= 0) return "";
  // Sized in bytes, not characters: in a double-byte code page two wide characters can take four
  // bytes.
  std::string ansi(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(SysStringLen(text)), &ansi[0], length,
                      nullptr, nullptr);
  return ansi;
}

// False means either that the name could not be converted or that the engine refused it. An input
// BSTR stays the caller's, so it is freed whatever put_Language returns.
bool SetLanguage(const std::string& language) {
  BSTR name = AnsiToBstr(language);
  if (name == nullptr) return false;
  const HRESULT result = g_engine->put_Language(name);
  SysFreeString(name);
  return SUCCEEDED(result);
}

// What the engine's error object says about the last failure.
void ReadEngineError(ScriptOutcome* outcome) {
  IScriptError* error = nullptr;
  // Without an error object the outcome keeps what RunScriptCode has already put in it, the
  // HRESULT included.
  if (FAILED(g_engine->get_Error(&error)) || error == nullptr) return;
  BSTR description = nullptr;
  // A BSTR handed out by a getter belongs to the caller: it is copied into the outcome, then
  // freed.
  if (SUCCEEDED(error->get_Description(&description))) {
    outcome->description = BstrToAnsi(description);
    SysFreeString(description);
  }
  LONG line = 0;
  if (SUCCEEDED(error->get_Line(&line))) outcome->line = line;
  error->Release();
}

}  // namespace

// Needs COM initialised on this thread, which PrepareProcess does just before. A repeated call
// keeps the running engine, and after a failure RunScriptCode answers NoEngine.
bool StartScriptEngine() {
  if (g_engine != nullptr) return true;
  void* engine = nullptr;
  if (FAILED(CoCreateInstance(kScriptControlClass, nullptr, CLSCTX_INPROC_SERVER,
                              kScriptControlInterface, &engine)) ||
      engine == nullptr) {
    return false;
  }
  g_engine = static_cast<IScriptControl*>(engine);
  g_engine->Reset();
  // A refusal here does not count as a failed start, because RunScriptCode sets the language again
  // for each run and reports it there.
  SetLanguage("VBScript");
  return true;
}

// Has to come before CoUninitialize, as in EndProcess: the reference must be given back while COM
// still keeps the component loaded. Clearing the pointer makes a second call do nothing.
void EndScriptEngine() {
  if (g_engine == nullptr) return;
  g_engine->Release();
  g_engine = nullptr;
}

ScriptOutcome RunScriptCode(const std::string& language, const std::string& text,
                            uint32_t timeoutMilliseconds) {
  ScriptOutcome outcome{ScriptOutcome::NoEngine};
  if (g_engine == nullptr) return outcome;
  // From here on each early return means a failure; the kind changes to Ran only after AddCode
  // succeeds.
  outcome.kind = ScriptOutcome::Failed;
  if (!SetLanguage(language)) {
    outcome.description = "the engine has no " + language;
    return outcome;
  }
  g_engine->put_Timeout(static_cast<LONG>(timeoutMilliseconds));
  BSTR code = AnsiToBstr(text);
  if (code == nullptr) return outcome;
  // AddCode runs the script's global statements while adding them, so the language and the timeout
  // must be set before it.
  const HRESULT result = g_engine->AddCode(code);
  SysFreeString(code);
  if (SUCCEEDED(result)) {
    outcome.kind = ScriptOutcome::Ran;
    return outcome;
  }
  // A failed HRESULT is negative as a signed number: 0x80004005 becomes -2147467259.
  outcome.code = static_cast<int32_t>(result);
  ReadEngineError(&outcome);
  return outcome;
}

}  // namespace quorvel::platform
