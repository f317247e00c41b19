// What a screen reader on Windows finds in a window, read through UI Automation from a process
// of its own, as Narrator and NVDA read it:
//   uia_tree.exe "<window title>"
// prints the window and every element below it, one line each, in tree order:
//   <depth> TAB <control type id> TAB <left>,<top>,<right>,<bottom> TAB <name>   (UTF-8)
// The rectangle is "-" when the provider gives none. Exit status 1: no such window; 2: UI
// Automation failed.
#include <uiautomation.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Releases a COM interface at the end of its scope.
template <typename T>
class Held {
 public:
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (p_) p_->Release();
  }
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }

 private:
  T* p_ = nullptr;
};

std::string Utf8(const wchar_t* text, int length) {
  if (length <= 0) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
  return out;
}

std::string NameOf(IUIAutomationElement* element) {
  BSTR name = nullptr;
  if (FAILED(element->get_CurrentName(&name)) || name == nullptr) return {};
  std::string out = Utf8(name, static_cast<int>(SysStringLen(name)));
  SysFreeString(name);
  // One line per element: a line break inside a name would end it early.
  for (char& c : out) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return out;
}

void Print(IUIAutomationElement* element, int depth) {
  CONTROLTYPEID type = 0;
  if (FAILED(element->get_CurrentControlType(&type))) type = 0;
  RECT box{};
  const bool placed = SUCCEEDED(element->get_CurrentBoundingRectangle(&box));
  std::printf("%d\t%d\t", depth, static_cast<int>(type));
  if (placed) {
    std::printf("%ld,%ld,%ld,%ld", box.left, box.top, box.right, box.bottom);
  } else {
    std::printf("-");
  }
  std::printf("\t%s\n", NameOf(element).c_str());
}

// Depth first, over the raw view: Wine's client side offers a walker over the true condition,
// not the ready-made control and content views.
void Walk(IUIAutomationTreeWalker* walker, IUIAutomationElement* element, int depth) {
  Print(element, depth);
  IUIAutomationElement* child = nullptr;
  walker->GetFirstChildElement(element, &child);
  while (child != nullptr) {
    Walk(walker, child, depth + 1);
    IUIAutomationElement* next = nullptr;
    walker->GetNextSiblingElement(child, &next);
    child->Release();
    child = next;
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: uia_tree <window title>\n");
    return 2;
  }
  // Rectangles in the screen's own pixels, as a screen reader that scales with the display gets
  // them, not in the 96-dpi units Windows gives a program that does not.
  SetProcessDPIAware();
  const HWND window = FindWindowW(nullptr, argv[1]);
  if (window == nullptr) {
    std::fprintf(stderr, "uia_tree: no window with that title\n");
    return 1;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 2;
  int status = 2;
  {
    Held<IUIAutomation> automation;
    Held<IUIAutomationElement> root;
    Held<IUIAutomationCondition> all;
    Held<IUIAutomationTreeWalker> walker;
    if (SUCCEEDED(CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IUIAutomation,
                                   reinterpret_cast<void**>(automation.Out()))) &&
        SUCCEEDED(automation->ElementFromHandle(window, root.Out())) &&
        SUCCEEDED(automation->CreateTrueCondition(all.Out())) &&
        SUCCEEDED(automation->CreateTreeWalker(all.Get(), walker.Out()))) {
      Walk(walker.Get(), root.Get(), 0);
      status = 0;
    } else {
      std::fprintf(stderr, "uia_tree: UI Automation is not available\n");
    }
  }
  CoUninitialize();
  std::fflush(stdout);
  return status;
}
