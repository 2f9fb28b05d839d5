// The picture control: holds one picture read from a file and draws it, stretched to the
// control's rectangle or at its own size from the top-left corner. It has no background,
// so the panel behind it shows through.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

class QPainter;
class QSvgRenderer;

// The picture a control holds. The format follows the file name's extension, never the
// content, so a file that is not what its name says fails to load.
class Picture
{
public:
    // Called whenever the picture changes, so that the control redraws.
    explicit Picture(std::function<void()> changed = {});
    ~Picture();
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    // Reads a data path ("bmp\\talo.bmp"). Any failure throws EInvalidGraphic and leaves
    // the picture empty.
    void LoadFromFile(const QString &fileName);
    void clear();

    bool HasGraphic() const { return !size_.isEmpty(); }
    int GraphicWidth() const { return size_.width(); }
    int GraphicHeight() const { return size_.height(); }

    void draw(QPainter &painter, const QRect &target) const;

    // Largest side of a vector picture, whose size the file alone decides.
    static constexpr int maxVectorSide = 8192;

private:
    void load(const QString &path, const QByteArray &format);

    std::function<void()> changed_;
    QImage image_;
    std::unique_ptr<QSvgRenderer> svg_;
    QSize size_{0, 0};
};

class Image : public QWidget
{
    Q_OBJECT
public:
    explicit Image(QWidget *parent = nullptr);

    ::Picture &Picture() { return picture_; }
    const ::Picture &Picture() const { return picture_; }

    bool HasGraphic() const { return picture_.HasGraphic(); }
    int GraphicWidth() const { return picture_.GraphicWidth(); }
    int GraphicHeight() const { return picture_.GraphicHeight(); }

    bool Stretch() const { return stretch_; }
    void setStretch(bool stretch);

    void setLeft(int value) { move(value, y()); }
    void setTop(int value) { move(x(), value); }
    void setWidth(int value) { resize(value, height()); }
    void setHeight(int value) { resize(width(), value); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ::Picture picture_{[this] { update(); }};
    bool stretch_ = false;
};
