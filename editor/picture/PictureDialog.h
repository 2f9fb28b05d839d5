// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that gives a row its picture: from a file, the clipboard, a drop or the
// camera, previewed in the primer's picture panel, fitted or cropped, and stored in the
// lesson's bmp/ folder when kept. storedName() is then the table's new picture name.
#pragma once

#include "picture/PictureImport.h"

#include <QDialog>
#include <optional>

class FrameSource;
class PicturePreview;
class QLabel;
class QMimeData;
class QPushButton;
class QRadioButton;
class QSlider;

class PictureDialog : public QDialog
{
    Q_OBJECT
public:
    // The word names the stored file. camera null: the machine's camera.
    PictureDialog(const QString &lessonFolder, const QString &word, FrameSource *camera = nullptr,
                  QWidget *parent = nullptr);
    ~PictureDialog() override;

    // What the window's table calls for a drop on a row: whether to accept the drag, and
    // the picture it carries (shown in the dialog; false with the reason shown when refused).
    static bool canTake(const QMimeData *mime);
    bool take(const QMimeData &mime);
    bool takeFile(const QString &path);
    void paste();
    void chooseFile();

    // The panel the preview shows: by default the primer's panel on this screen.
    void setPanelSize(const QSize &panel);

    // The name stored by the last keep, empty before.
    QString storedName() const { return storedName_; }
    // The message last shown: what was read, or why it was refused.
    QString message() const;

    void accept() override;
    void reject() override;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void cameraClicked();
    void cameraAvailabilityChanged();
    void captured(const QImage &photo, QImageIOHandler::Transformations orientation);
    void showPicture(pictureimport::Loaded picture);
    void refuse(const QString &message);
    void stopCamera();
    void updateControls();

    QString lessonFolder_;
    QString word_;
    FrameSource *camera_ = nullptr;
    bool live_ = false;
    std::optional<pictureimport::Loaded> picture_;
    QString storedName_;

    PicturePreview *preview_ = nullptr;
    QPushButton *fileButton_ = nullptr;
    QPushButton *pasteButton_ = nullptr;
    QPushButton *cameraButton_ = nullptr;
    QLabel *cameraNote_ = nullptr;
    QRadioButton *fitButton_ = nullptr;
    QRadioButton *fillButton_ = nullptr;
    QSlider *zoomSlider_ = nullptr;
    QLabel *zoomLabel_ = nullptr;
    QLabel *hint_ = nullptr;
    QLabel *message_ = nullptr;
    QPushButton *keepButton_ = nullptr;
};
