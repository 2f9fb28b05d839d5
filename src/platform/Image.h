// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The picture control: holds one picture read from a file and draws it, stretched to the
// control's rectangle or at its own size from the top-left corner. It has no background,
// so the panel behind it shows through. A picture larger than the panel it is shown in is
// held at the panel's size, and it is scaled once for each size it is drawn at.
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
    // changed is called whenever the picture changes, so that the control redraws;
    // shownBound gives the largest size in device pixels that the picture will be shown
    // at when it loads (none: no bound), so that a larger one is held no larger.
    explicit Picture(std::function<void()> changed = {}, std::function<QSize()> shownBound = {});
    ~Picture();
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    // Reads a data path ("bmp\\talo.bmp"). Any failure throws EInvalidGraphic and leaves
    // the picture empty.
    void LoadFromFile(const QString &fileName);
    void clear();

    // The file's own size, whatever size the picture is held at.
    bool HasGraphic() const { return !size_.isEmpty(); }
    int GraphicWidth() const { return size_.width(); }
    int GraphicHeight() const { return size_.height(); }
    // The pixels held: the own size, or less when the picture is shown smaller.
    QSize heldSize() const { return svg_ ? QSize() : image_.size(); }
    // Changes whenever another picture is loaded or the picture is cleared.
    quint64 generation() const { return generation_; }

    void draw(QPainter &painter, const QRect &target) const;
    // The part source of the picture (in its own pixels) at the size target.
    QImage render(const QRect &source, const QSize &target) const;

    // Largest side of a vector picture, whose size the file alone decides.
    static constexpr int maxVectorSide = 8192;

private:
    void load(const QString &path, const QByteArray &format);

    std::function<void()> changed_;
    std::function<QSize()> shownBound_;
    quint64 generation_ = 0;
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
    QSize shownBound() const;

    ::Picture picture_{[this] { update(); }, [this] { return shownBound(); }};
    bool stretch_ = false;
    // The picture as last drawn, kept until the picture or the part and size drawn change.
    QImage shown_;
    quint64 shownGeneration_ = 0;
    QRect shownSource_;
    QSize shownTarget_;
};
