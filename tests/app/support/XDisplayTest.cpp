// The private X display as the process tests read and drive it: windows found by name, their
// names, geometry, pixels and the keyboard focus, and the keys typed into them, for windows of
// known colours made by another client.
#include "tests/app/support/XDisplay.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

using qv::test::XDisplay;

// A client of its own on the display, making windows as a program would.
class XClient
{
public:
    explicit XClient(const QString &display)
        : m_connection(xcb_connect(display.toLatin1().constData(), nullptr))
    { }
    ~XClient() { xcb_disconnect(m_connection); }
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    bool isValid() const { return xcb_connection_has_error(m_connection) == 0; }

    // An unmapped window filled with `colour` (0xRRGGBB) at `rect` in `parent`, the root when 0.
    xcb_window_t window(QRect rect, quint32 colour, xcb_window_t parent = 0)
    {
        return make(rect, colour, false, parent);
    }
    // An unmapped menu: a window the window manager passes by (override-redirect).
    xcb_window_t menu(QRect rect, quint32 colour) { return make(rect, colour, true, 0); }
    void setProperty(
        xcb_window_t window, const char *property, const char *type, const QByteArray &value)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(property), atom(type),
            8, quint32(value.size()), value.constData());
    }
    void map(xcb_window_t window) { xcb_map_window(m_connection, window); }
    void unmap(xcb_window_t window) { xcb_unmap_window(m_connection, window); }
    // The window reports the keys pressed while it has the focus.
    void listenToKeys(xcb_window_t window)
    {
        const quint32 mask = XCB_EVENT_MASK_KEY_PRESS;
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
    }
    // The key presses reported since the last call.
    int takeKeyPresses()
    {
        sync();
        int presses = 0;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            presses += (event->response_type & 0x7f) == XCB_KEY_PRESS;
            std::free(event);
        }
        return presses;
    }
    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    }
    // Returns once the server has carried out every request made so far.
    void sync()
    {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    xcb_window_t make(QRect rect, quint32 colour, bool overrideRedirect, xcb_window_t parent)
    {
        // In the order of their flags: the background pixel, then override-redirect.
        const std::array<quint32, 2> values { colour, overrideRedirect ? 1u : 0u };
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window,
            parent != 0 ? parent : screen->root, qint16(rect.x()), qint16(rect.y()),
            quint16(rect.width()), quint16(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values.data());
        return window;
    }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(m_connection,
            xcb_intern_atom(m_connection, 0, quint16(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_connection_t *m_connection;
};

class XDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_display.isValid());
        ASSERT_TRUE(m_client.isValid());
    }

    XDisplay m_display { QSize(320, 240) };
    XClient m_client { m_display.name() };
};

TEST_F(XDisplayTest, findsOnlyAShownTopLevelWindowByItsName)
{
    const xcb_window_t window = m_client.window(QRect(30, 20, 64, 48), 0x336699);
    m_client.setProperty(window, "_NET_WM_NAME", "UTF8_STRING", "Box — Quorvel");
    const xcb_window_t inner = m_client.window(QRect(2, 2, 10, 10), 0xff8000, window);
    m_client.setProperty(inner, "_NET_WM_NAME", "UTF8_STRING", "Quorvel");
    m_client.map(inner);
    m_client.sync();
    EXPECT_EQ(m_display.findWindow(QStringLiteral(" Quorvel$")), 0u);

    m_client.map(window);
    m_client.sync();
    EXPECT_EQ(m_display.findWindow(QStringLiteral(" Quorvel$")), window);
    EXPECT_EQ(m_display.waitForWindow(QStringLiteral("^Box"), 0), window);
    EXPECT_EQ(m_display.findWindow(QStringLiteral("^Quorvel$")), 0u);

    m_client.unmap(window);
    m_client.sync();
    EXPECT_EQ(m_display.findWindow(QStringLiteral(" Quorvel$")), 0u);
}

TEST_F(XDisplayTest, passesOverAMenuNamedLikeABox)
{
    // Qt names its popup menus after the application, as it does its message boxes.
    const xcb_window_t menu = m_client.menu(QRect(10, 10, 40, 60), 0xeeeeee);
    m_client.setProperty(menu, "_NET_WM_NAME", "UTF8_STRING", "Quorvel");
    m_client.map(menu);
    m_client.sync();
    EXPECT_EQ(m_display.findWindow(QStringLiteral("^Quorvel$")), 0u);

    const xcb_window_t box = m_client.window(QRect(60, 40, 100, 50), 0xdddddd);
    m_client.setProperty(box, "_NET_WM_NAME", "UTF8_STRING", "Quorvel");
    m_client.map(box);
    m_client.sync();
    EXPECT_EQ(m_display.findWindow(QStringLiteral("^Quorvel$")), box);
}

TEST_F(XDisplayTest, namesAWindowByItsUtf8NameElseByItsOlderOne)
{
    const struct
    {
        const char *property;
        const char *type;
        QByteArray value;
        QString name;
    } cases[] = {
        { "_NET_WM_NAME", "UTF8_STRING", "Коробка — Quorvel", QStringLiteral("Коробка — Quorvel") },
        { "WM_NAME", "STRING", "Caf\xe9", QStringLiteral("Café") },
        { "WM_NAME", "UTF8_STRING", "Café", QStringLiteral("Café") },
    };
    for (const auto &named : cases) {
        const xcb_window_t window = m_client.window(QRect(0, 0, 10, 10), 0);
        m_client.setProperty(window, named.property, named.type, named.value);
        m_client.sync();
        EXPECT_EQ(m_display.windowName(window), named.name) << named.property << named.type;
    }
    const xcb_window_t both = m_client.window(QRect(0, 0, 10, 10), 0);
    m_client.setProperty(both, "WM_NAME", "STRING", "Box");
    m_client.setProperty(both, "_NET_WM_NAME", "UTF8_STRING", "Коробка");
    m_client.sync();
    EXPECT_EQ(m_display.windowName(both), QStringLiteral("Коробка"));
}

TEST_F(XDisplayTest, readsAWindowsGeometryPixelsAndFocus)
{
    const xcb_window_t window = m_client.window(QRect(30, 20, 64, 48), 0x336699);
    const xcb_window_t inner = m_client.window(QRect(8, 4, 16, 12), 0xff8000, window);
    m_client.map(inner);
    m_client.map(window);
    m_client.sync();

    EXPECT_EQ(m_display.windowGeometry(window), QRect(30, 20, 64, 48));
    EXPECT_EQ(m_display.windowGeometry(inner), QRect(38, 24, 16, 12));
    QImage expected(64, 48, QImage::Format_RGB32);
    expected.fill(QColor(0x33, 0x66, 0x99));
    QPainter(&expected).fillRect(QRect(8, 4, 16, 12), QColor(0xff, 0x80, 0x00));
    EXPECT_EQ(m_display.grab(window), expected);

    EXPECT_NE(m_display.focusedWindow(), window);
    m_client.focus(window);
    m_client.sync();
    EXPECT_EQ(m_display.focusedWindow(), window);
}

// A key is held for as long as the tool typing it is kept off the processor; on a loaded
// machine that can pass the server's delay before it repeats a held key, and a repeated key
// turns two pages or chooses the next menu item.
TEST_F(XDisplayTest, typesAKeyHeldLongOnce)
{
    const xcb_window_t window = m_client.window(QRect(30, 20, 64, 48), 0x336699);
    m_client.listenToKeys(window);
    m_client.map(window);
    m_client.sync();
    m_display.tool(QStringLiteral("xdotool"),
        { QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window),
            QStringLiteral("keydown"), QStringLiteral("space"), QStringLiteral("sleep"),
            QStringLiteral("1"), QStringLiteral("keyup"), QStringLiteral("space") });
    EXPECT_EQ(m_client.takeKeyPresses(), 1);
}

TEST_F(XDisplayTest, grabsNoPictureOfAWindowNotShownWhole)
{
    const xcb_window_t hidden = m_client.window(QRect(30, 20, 64, 48), 0x336699);
    const xcb_window_t across = m_client.window(QRect(300, 200, 64, 48), 0x336699);
    m_client.map(across);
    m_client.sync();
    EXPECT_TRUE(m_display.grab(hidden).isNull());
    EXPECT_TRUE(m_display.grab(across).isNull());
}

} // namespace
