// The modal error box: a small Xlib window with a title, a body text, an error icon and one
// OK button. The title is also drawn inside the window, above the body: without a window
// manager nothing draws the title bar, and the design puts its message there. Without an X
// display the two texts go to standard output as one line.
#include "platform/platform.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Builds and runs a modal dialog with plain Xlib calls, blocking the caller until the user
// dismisses it. showErrorBox opens a display connection of its own, and one BoxWindow carries its
// resources from openBox through runBox to closeBox. The geometry is computed once, before the
// window exists; drawing and click testing both read it, so the visible button and the clickable
// area agree. Painting happens in answer to Expose events, not when the window is created.
constexpr int kMargin = 20;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kMinWidth = 260;

// Positions are pixels inside the window. titleY and textY are text baselines, as XDrawString
// wants them, while iconTop and the button's y are top edges.
struct BoxLayout {
    int width;
    int height;
    int titleX;
    int titleY;
    int iconTop;
    int textX;
    int textY;
    XRectangle button;
};

// Filled step by step in openBox. font stays null when the server has no such font, and code that
// measures text then falls back to fixed numbers.
struct BoxWindow {
    Display* display;
    Window window;
    GC gc;
    XFontStruct* font;
    Atom deleteMessage;
    BoxLayout layout;
    unsigned long red;
    unsigned long white;
    unsigned long black;
    unsigned long grey;
};

// Errors of our own requests (a focus request refused by the server) must not end the
// process through Xlib's default handler; the box works without them.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Counts bytes, not characters. Without a font it assumes 6 pixels a byte, so "OK" is 12 wide.
int textWidth(const BoxWindow& box, const char* text)
{
    const int length = static_cast<int>(std::strlen(text));
    if (box.font)
        return XTextWidth(box.font, text, length);
    return 6 * length;
}

// The title line on top, the icon with the body beside it, the button below.
BoxLayout layoutBox(const BoxWindow& box, const char* title, const char* body)
{
    BoxLayout layout{};
    const int lineHeight = box.font ? box.font->ascent + box.font->descent : 13;
    const int ascent = box.font ? box.font->ascent : 10;
    // The wider of the two rows decides. Without a font, a 30-byte body needs 32 + 20 + 180 = 232
    // pixels and a 20-byte title 120, so the window becomes 232 + 40 = 272 wide.
    const int contentWidth = std::max(kIconSize + kMargin + textWidth(box, body), textWidth(box, title));
    layout.width = contentWidth + 2 * kMargin;
    if (layout.width < kMinWidth)
        layout.width = kMinWidth;
    layout.titleX = kMargin;
    layout.titleY = kMargin + ascent;
    layout.iconTop = kMargin + lineHeight + kMargin / 2;
    layout.textX = kMargin + kIconSize + kMargin;
    // Puts the baseline half a line below the icon's middle, so the body looks centred beside it.
    // With the fallback metrics iconTop is 43 and this gives 43 + 16 + 6 = 65.
    layout.textY = layout.iconTop + kIconSize / 2 + lineHeight / 2;
    const int buttonTop = layout.iconTop + kIconSize + kMargin;
    layout.button.x = static_cast<short>((layout.width - kButtonWidth) / 2);
    layout.button.y = static_cast<short>(buttonTop);
    layout.button.width = kButtonWidth;
    layout.button.height = kButtonHeight;
    layout.height = buttonTop + kButtonHeight + kMargin;
    return layout;
}

// The allocation can fail, for instance on a full colour map; the caller's fallback pixel keeps
// the box readable then. screen holds the colour the display can really show, so its pixel is the
// one used.
unsigned long namedColour(Display* display, const char* name, unsigned long fallback)
{
    XColor exact;
    XColor screen;
    const Colormap map = DefaultColormap(display, DefaultScreen(display));
    if (XAllocNamedColor(display, map, name, &screen, &exact))
        return screen.pixel;
    return fallback;
}

// Needs box.window and box.layout already set, and runs before the window is mapped, because
// window managers read these properties when it appears.
void setWindowProperties(BoxWindow& box, const char* title)
{
    Display* display = box.display;
    XStoreName(display, box.window, title);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, box.window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title),
                    static_cast<int>(std::strlen(title)));
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Xlib takes format 32 data as an array of long whatever the size of long, and Atom is an
    // unsigned long, so the address of one atom can be passed directly.
    XChangeProperty(display, box.window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False),
                    XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
    // Above other windows: a full-screen show window must not hide the box it waits on.
    const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    XChangeProperty(display, box.window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&above), 1);
    box.deleteMessage = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Asks the window manager to send a ClientMessage when the user closes the window, which
    // closesBox recognises, instead of cutting the connection.
    XSetWMProtocols(display, box.window, &box.deleteMessage, 1);

    XSizeHints* size = XAllocSizeHints();
    if (size) {
        size->flags = PMinSize | PMaxSize;
        // Equal minimum and maximum sizes ask the window manager not to allow resizing, since the
        // layout is never computed again.
        size->min_width = size->max_width = box.layout.width;
        size->min_height = size->max_height = box.layout.height;
        XSetWMNormalHints(display, box.window, size);
        XFree(size);
    }
    XWMHints* hints = XAllocWMHints();
    if (hints) {
        hints->flags = InputHint;
        hints->input = True;
        XSetWMHints(display, box.window, hints);
        XFree(hints);
    }
}

// The order matters: the font is loaded before layoutBox measures with it, the layout gives the
// window its size, and the event mask is set before mapping so that the first Expose and MapNotify
// are not missed.
void openBox(BoxWindow& box, Display* display, const char* title, const char* body)
{
    box.display = display;
    const int screen = DefaultScreen(display);
    box.black = BlackPixel(display, screen);
    box.white = WhitePixel(display, screen);
    box.red = namedColour(display, "red3", box.black);
    box.grey = namedColour(display, "grey85", box.white);
    box.font = XLoadQueryFont(display, "fixed");
    box.layout = layoutBox(box, title, body);

    const int x = (DisplayWidth(display, screen) - box.layout.width) / 2;
    const int y = (DisplayHeight(display, screen) - box.layout.height) / 2;
    box.window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, box.layout.width,
                                     box.layout.height, 1, box.black, box.grey);
    box.gc = XCreateGC(display, box.window, 0, nullptr);
    if (box.font)
        XSetFont(display, box.gc, box.font->fid);
    setWindowProperties(box, title);
    XSelectInput(display, box.window,
                 ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
    XMapRaised(display, box.window);
}

void drawIcon(const BoxWindow& box)
{
    Display* display = box.display;
    const int top = box.layout.iconTop;
    XSetForeground(display, box.gc, box.red);
    // X measures arcs in 64ths of a degree, so 360 * 64 is a full circle.
    XFillArc(display, box.window, box.gc, kMargin, top, kIconSize, kIconSize, 0, 360 * 64);
    XSetForeground(display, box.gc, box.white);
    XSetLineAttributes(display, box.gc, 3, LineSolid, CapRound, JoinRound);
    // The cross stays 10 pixels inside the disc's bounding square, so it runs from x 30 to x 42.
    const int left = kMargin + 10, right = kMargin + kIconSize - 10;
    const int upper = top + 10, lower = top + kIconSize - 10;
    XDrawLine(display, box.window, box.gc, left, upper, right, lower);
    XDrawLine(display, box.window, box.gc, left, lower, right, upper);
    // The same GC draws the button's outline next, which should be thin again.
    XSetLineAttributes(display, box.gc, 1, LineSolid, CapButt, JoinMiter);
}

void drawBox(const BoxWindow& box, const char* title, const char* body)
{
    Display* display = box.display;
    const BoxLayout& layout = box.layout;
    XClearWindow(display, box.window);
    drawIcon(box);
    XSetForeground(display, box.gc, box.black);
    XDrawString(display, box.window, box.gc, layout.titleX, layout.titleY, title,
                static_cast<int>(std::strlen(title)));
    XDrawString(display, box.window, box.gc, layout.textX, layout.textY, body,
                static_cast<int>(std::strlen(body)));

    const XRectangle& button = layout.button;
    XSetForeground(display, box.gc, box.white);
    XFillRectangle(display, box.window, box.gc, button.x, button.y, button.width, button.height);
    XSetForeground(display, box.gc, box.black);
    XDrawRectangle(display, box.window, box.gc, button.x, button.y, button.width, button.height);
    // Centres the label. Without a font it starts (80 - 12) / 2 = 34 pixels into the button, and
    // its baseline lies (26 + 10) / 2 - 1 = 17 below the top.
    const int labelX = button.x + (button.width - textWidth(box, "OK")) / 2;
    const int ascent = box.font ? box.font->ascent : 10;
    XDrawString(display, box.window, box.gc, labelX, button.y + (button.height + ascent) / 2 - 1, "OK", 2);
    XFlush(display);
}

// The left and top edges count as inside, the right and bottom ones do not: a button at x 96 takes
// 96 to 175.
bool insideButton(const BoxLayout& layout, int x, int y)
{
    const XRectangle& b = layout.button;
    return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
}

// True when the event closes the box: OK clicked, Return or Escape, or the window closed.
bool closesBox(const BoxWindow& box, XEvent& event)
{
    switch (event.type) {
    case KeyPress: {
        // Index 0 is the key's unshifted symbol, so Shift or Caps Lock makes no difference.
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        return key == XK_Return || key == XK_KP_Enter || key == XK_Escape;
    }
    case ButtonRelease:
        // The release decides, so a user who pressed on the button can still slide off it to
        // cancel.
        return event.xbutton.button == Button1 && insideButton(box.layout, event.xbutton.x, event.xbutton.y);
    case ClientMessage:
        return static_cast<Atom>(event.xclient.data.l[0]) == box.deleteMessage;
    case DestroyNotify:
        return true;
    default:
        return false;
    }
}

void runBox(BoxWindow& box, const char* title, const char* body)
{
    for (;;) {
        XEvent event;
        XNextEvent(box.display, &event);
        // count says how many Expose events of the same series still follow; drawing at the last
        // one repaints once instead of once for each damaged area.
        if (event.type == Expose && event.xexpose.count == 0)
            drawBox(box, title, body);
        // The server refuses focus to a window that is not viewable, so the request waits for the
        // map. It lets Return and Escape work even where no window manager hands out focus.
        if (event.type == MapNotify)
            XSetInputFocus(box.display, box.window, RevertToParent, CurrentTime);
        if (closesBox(box, event))
            return;
    }
}

// Leaves the connection open for showErrorBox to close. After a DestroyNotify the window is
// already gone, and the error from destroying it again is swallowed by ignoreXError.
void closeBox(BoxWindow& box)
{
    if (box.font)
        XFreeFont(box.display, box.font);
    XFreeGC(box.display, box.gc);
    XDestroyWindow(box.display, box.window);
}

}  // namespace

void showErrorBox(const char* title, const char* body)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::printf("%s %s\n", title, body);
        std::fflush(stdout);
        return;
    }
    // The handler is shared by the whole process, so the earlier one is kept. It goes back after
    // XCloseDisplay, which still collects errors of requests under way.
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    BoxWindow box{};
    openBox(box, display, title, body);
    runBox(box, title, body);
    closeBox(box);
    XCloseDisplay(display);
    XSetErrorHandler(previous);
}
