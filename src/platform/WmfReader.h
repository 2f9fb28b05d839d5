// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Windows metafiles (WMF), which Qt does not read: a small player of the common records
// into an image.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <vector>

class WmfReader
{
public:
    // Limits that keep a damaged or hostile file from taking the memory or the time.
    static constexpr int maxSide = 8192;
    static constexpr qsizetype maxFileSize = 64 * 1024 * 1024;
    static constexpr int maxRecords = 200000;
    // A larger picture is drawn smaller and stretched when shown.
    static constexpr int maxCanvasSide = 2048;
    // What one metafile may cost to draw, counted in pixels of a plain fill: about half a
    // second here. Clip art costs a small share of it; a file that asks for more is refused
    // rather than keeping the window's thread for minutes.
    static constexpr double drawingBudget = 1.2e9;

    // Checks the headers and the record structure; throws EInvalidGraphic.
    explicit WmfReader(QByteArray data);

    // From the placeable header's bounding box at 96 dpi, else from the window extent.
    QSize size() const { return size_; }

    // Plays the records into a transparent image of size(), scaled down to fit within
    // maxCanvasSide when larger. Throws EInvalidGraphic on a record that does not hold what
    // it claims, and on a file whose drawing would take more than a picture may take, before
    // the step that would go past the budget. Work, when given, receives the work of the
    // steps drawn, in the budget's units, also when the file is refused.
    QImage render(double *work = nullptr) const;

    struct Record
    {
        quint16 function = 0;
        qsizetype offset = 0; // of the parameters, in the file
        qsizetype length = 0; // of the parameters, in bytes
    };

private:
    QByteArray data_;
    std::vector<Record> records_;
    int objectCount_ = 0;
    bool placeable_ = false;
    QRectF bounds_; // logical units, placeable files only
    QSize size_;
};
