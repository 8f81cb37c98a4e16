#pragma once
// The Qt widgets behind windows and the gadget kinds that Qt has no ready form for.
#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <optional>

namespace platform::gui_detail {

// A window's client area. Close requests, size changes and left clicks outside any gadget
// become events; the window only closes when the program closes it.
class WindowSurface : public QWidget {
public:
    WindowSurface(int number, QWidget* owner, Qt::WindowFlags flags);
    void SetBack(const QColor& color);
    void AllowClose() { closing_ = true; }
    // A small title bar of its own, `height` pixels above the inner area, showing the window's
    // title, and a ToolOutlineWidth outline around both; dragging the bar moves the window. The
    // inner area is then the client widget inside them, in which the gadgets go. Without them
    // the inner area is the surface itself.
    void SetOwnCaption(int height);
    // What the surface has around its inner area (all 0 without a title bar of its own).
    QMargins Edges() const;
    QWidget* Client() { return client_ != nullptr ? client_ : this; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect CaptionBar() const;
    void PlaceClient();

    int number_;
    QColor back_;
    bool closing_ = false;
    int caption_ = 0;
    QWidget* client_ = nullptr; // owned by the surface as its child
    // While the window follows the pointer itself: the pointer's offset from the window's place.
    std::optional<QPoint> dragOffset_;
};

// Container gadgets and tab pages: paint their own back colour (so that it does not pass to
// the gadgets inside), and report a left click on their own surface when they have a number.
class ContainerSurface : public QFrame {
public:
    ContainerSurface(int gadget, QWidget* parent);
    void SetBack(const QColor& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int gadget_;
    QColor back_;
    bool pressed_ = false;
};

// Text and picture gadgets: a left click is a gadget event.
class ClickLabel : public QLabel {
public:
    ClickLabel(int gadget, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int gadget_;
    bool pressed_ = false;
};

// Picture gadget: its image drawn as it is, also while disabled (a label would grey it).
class PictureLabel : public ClickLabel {
public:
    PictureLabel(int gadget, QWidget* parent);
    void SetPicture(const QPixmap& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

// A push button whose caption wraps onto several lines when it does not fit.
class WrapButton : public QPushButton {
public:
    explicit WrapButton(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Image button: the image centred, one pixel down and right while pressed, greyed while
// disabled.
class ImageButton : public QAbstractButton {
public:
    explicit ImageButton(QWidget* parent);
    void SetImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap pixmap_;
};

} // namespace platform::gui_detail
