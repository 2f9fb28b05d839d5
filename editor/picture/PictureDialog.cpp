// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The picture dialog; see PictureDialog.h.
#include "picture/PictureDialog.h"

#include "picture/CameraFrameSource.h"
#include "picture/PictureGeometry.h"
#include "picture/PicturePreview.h"
#include "platform/Error.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The zoom slider counts in percent.
constexpr int zoomPercent = 100;
} // namespace

PictureDialog::PictureDialog(const QString &lessonFolder, const QString &word, FrameSource *camera, QWidget *parent)
    : QDialog(parent), lessonFolder_(lessonFolder), word_(word), camera_(camera)
{
    // A camera made here is a child of the dialog and dies with it; one passed in stays the
    // caller's.
    if (!camera_)
        camera_ = new CameraFrameSource(this);
    setWindowTitle(tr("Picture for \"%1\"").arg(word));
    setAcceptDrops(true);

    fileButton_ = new QPushButton(tr("&Choose file..."), this);
    fileButton_->setObjectName(QStringLiteral("fileButton"));
    fileButton_->setToolTip(tr("A PNG, JPEG, SVG, BMP, GIF or WMF picture"));
    pasteButton_ = new QPushButton(tr("&Paste"), this);
    pasteButton_->setObjectName(QStringLiteral("pasteButton"));
    pasteButton_->setToolTip(tr("The picture on the clipboard (Ctrl+V)"));
    // Ctrl+V as well as the button's own Alt+P.
    connect(new QShortcut(QKeySequence::Paste, this), &QShortcut::activated, this, &PictureDialog::paste);
    cameraButton_ = new QPushButton(tr("C&amera"), this);
    cameraButton_->setObjectName(QStringLiteral("cameraButton"));
    cameraNote_ = new QLabel(this);
    cameraNote_->setObjectName(QStringLiteral("cameraNote"));
    auto *sources = new QHBoxLayout;
    sources->addWidget(fileButton_);
    sources->addWidget(pasteButton_);
    sources->addWidget(cameraButton_);
    sources->addWidget(cameraNote_);
    sources->addStretch();

    preview_ = new PicturePreview(this);
    preview_->setObjectName(QStringLiteral("preview"));
    auto *previewLabel = new QLabel(tr("Picture &panel of the primer:"), this);
    previewLabel->setBuddy(preview_);

    fitButton_ = new QRadioButton(tr("&Fit the whole picture"), this);
    fitButton_->setObjectName(QStringLiteral("fitButton"));
    fillButton_ = new QRadioButton(tr("F&ill the panel (crop)"), this);
    fillButton_->setObjectName(QStringLiteral("fillButton"));
    fitButton_->setChecked(true);
    auto *framing = new QButtonGroup(this);
    framing->addButton(fitButton_);
    framing->addButton(fillButton_);
    zoomSlider_ = new QSlider(Qt::Horizontal, this);
    zoomSlider_->setObjectName(QStringLiteral("zoomSlider"));
    // The slider holds whole percents: 100 is the unzoomed picture, and the upper end follows the
    // preview's own limit.
    zoomSlider_->setRange(zoomPercent, int(PicturePreview::maxZoom * zoomPercent));
    zoomSlider_->setSingleStep(10);
    zoomSlider_->setPageStep(50);
    zoomSlider_->setAccessibleName(tr("Zoom"));
    zoomLabel_ = new QLabel(tr("&Zoom:"), this);
    zoomLabel_->setBuddy(zoomSlider_);
    hint_ = new QLabel(tr("In the panel: drag or use the arrow keys to move the crop, the wheel or + and - to zoom."), this);
    hint_->setWordWrap(true);
    auto *framingRow = new QHBoxLayout;
    framingRow->addWidget(fitButton_);
    framingRow->addWidget(fillButton_);
    framingRow->addSpacing(12);
    framingRow->addWidget(zoomLabel_);
    framingRow->addWidget(zoomSlider_, 1);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QDialogButtonBox(this);
    keepButton_ = buttons->addButton(tr("&Keep"), QDialogButtonBox::AcceptRole);
    keepButton_->setObjectName(QStringLiteral("keepButton"));
    buttons->addButton(QDialogButtonBox::Cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(sources);
    layout->addWidget(previewLabel);
    layout->addWidget(preview_, 1);
    layout->addLayout(framingRow);
    layout->addWidget(hint_);
    layout->addWidget(message_);
    layout->addWidget(buttons);

    connect(fileButton_, &QPushButton::clicked, this, &PictureDialog::chooseFile);
    connect(pasteButton_, &QPushButton::clicked, this, &PictureDialog::paste);
    connect(cameraButton_, &QPushButton::clicked, this, &PictureDialog::cameraClicked);
    // Listening to one button is enough: the two are exclusive, so choosing either of them toggles
    // this one.
    connect(fillButton_, &QRadioButton::toggled, preview_, &PicturePreview::setFill);
    connect(fillButton_, &QRadioButton::toggled, this, &PictureDialog::updateControls);
    connect(zoomSlider_, &QSlider::valueChanged, this,
            [this](int value) { preview_->setZoom(double(value) / zoomPercent); });
    connect(preview_, &PicturePreview::cropChanged, this,
            [this] {
                // Only shown: the slider's steps would round the zoom of a key or the wheel.
                const QSignalBlocker quiet(zoomSlider_);
                // Rounded to the nearest percent: a zoom of 1.337 shows as 134. Without the
                // blocker, valueChanged would send 1.34 back to the preview.
                zoomSlider_->setValue(int(std::lround(preview_->zoom() * zoomPercent)));
            });
    connect(buttons, &QDialogButtonBox::accepted, this, &PictureDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PictureDialog::reject);
    // A frame may still arrive when the live view has ended; without the test it would cover the
    // picture now shown.
    connect(camera_, &FrameSource::previewFrame, this, [this](const QImage &frame) {
        if (live_)
            preview_->setLiveFrame(frame);
    });
    connect(camera_, &FrameSource::captured, this, &PictureDialog::captured);
    // Any failure ends the live view, even a press made before the camera was ready, and the
    // picture held before comes back. Starting again takes another click on the camera button.
    connect(camera_, &FrameSource::failed, this, [this](const QString &text) {
        stopCamera();
        refuse(text);
    });
    connect(camera_, &FrameSource::availabilityChanged, this, &PictureDialog::cameraAvailabilityChanged);

    QSize panel = picturegeometry::designPanel;
    // The parent's screen is asked because the dialog is not shown yet. With no screen at all, the
    // design size stays.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        panel = picturegeometry::primerPanel(screen->availableGeometry().size());
    preview_->setPanelSize(panel);
    // Run once by hand, since the signal only tells of later changes. It and updateControls bring
    // the controls into line with a dialog that has no picture and no live view.
    cameraAvailabilityChanged();
    updateControls();
}

PictureDialog::~PictureDialog()
{
    // A camera passed in outlives the dialog and would keep running. The widgets stopCamera
    // touches still exist here, as the base class deletes them after this body.
    stopCamera();
}

bool PictureDialog::canTake(const QMimeData *mime)
{
    return mime && pictureimport::hasPicture(*mime);
}

// Paste and drop both end here. No picture in the data gives an empty optional, an unusable one
// throws; both become a message and false, and a picture chosen earlier stays.
bool PictureDialog::take(const QMimeData &mime)
{
    try {
        std::optional<pictureimport::Loaded> picture = pictureimport::fromMimeData(mime);
        if (!picture) {
            refuse(tr("There is no picture here."));
            return false;
        }
        showPicture(std::move(*picture));
        return true;
    } catch (const Exception &error) {
        refuse(error.message());
        return false;
    }
}

bool PictureDialog::takeFile(const QString &path)
{
    try {
        showPicture(pictureimport::fromFile(path));
        return true;
    } catch (const Exception &error) {
        refuse(error.message());
        return false;
    }
}

void PictureDialog::paste()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // canTake also refuses a null pointer, so the dereference below is reached only with data
    // present.
    if (!canTake(mime)) {
        refuse(tr("There is no picture on the clipboard."));
        return;
    }
    take(*mime);
}

void PictureDialog::chooseFile()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Choose a picture"), QString(),
        tr("Pictures (*.png *.jpg *.jpeg *.svg *.bmp *.gif *.wmf);;All files (*)"));
    // An empty path means that the user cancelled, which leaves the picture and the message as
    // they were.
    if (!path.isEmpty())
        takeFile(path);
}

void PictureDialog::setPanelSize(const QSize &panel)
{
    preview_->setPanelSize(panel);
}

QString PictureDialog::message() const
{
    return message_->text();
}

void PictureDialog::accept()
{
    // Keep is disabled without a picture, but accept can also be called directly.
    if (!picture_) {
        refuse(tr("Choose, paste or take a picture first."));
        return;
    }
    try {
        // The file is stored before the dialog closes. On an error the dialog stays open with its
        // picture and crop, so the user can try again, and storedName_ is not changed.
        storedName_ = pictureimport::store(lessonFolder_, word_, *picture_, preview_->crop());
    } catch (const Exception &error) {
        refuse(error.message());
        return;
    }
    stopCamera();
    QDialog::accept();
}

void PictureDialog::reject()
{
    stopCamera();
    QDialog::reject();
}

void PictureDialog::dragEnterEvent(QDragEnterEvent *event)
{
    if (canTake(event->mimeData()))
        event->acceptProposedAction();
}

void PictureDialog::dropEvent(QDropEvent *event)
{
    // The drop is accepted only when its picture was really shown; otherwise take has already put
    // the reason in the message.
    if (take(*event->mimeData()))
        event->acceptProposedAction();
}

void PictureDialog::cameraClicked()
{
    // One button with two tasks: the first click starts the live view, and the next one takes the
    // photo, which comes back through captured or failed.
    if (live_) {
        camera_->capture();
        return;
    }
    // Set before start(), because a camera may report failed from within that call, and stopCamera
    // does nothing while live_ is false. For the same reason the message is set first, so it
    // cannot cover the error.
    live_ = true;
    preview_->setLiveFrame(QImage());
    message_->setText(tr("Press Take photo when the picture is right."));
    camera_->start();
    updateControls();
}

void PictureDialog::cameraAvailabilityChanged()
{
    const QString reason = camera_->unavailableReason();
    // Losing the last camera during a live view ends the view and restores the earlier picture.
    if (!reason.isEmpty())
        stopCamera();
    cameraButton_->setEnabled(reason.isEmpty());
    cameraButton_->setToolTip(reason.isEmpty() ? tr("Take a photo with the camera") : reason);
    cameraButton_->setAccessibleDescription(reason);
    cameraNote_->setText(reason);
    cameraNote_->setVisible(!reason.isEmpty());
}

void PictureDialog::captured(const QImage &photo, QImageIOHandler::Transformations orientation)
{
    // Stopped outside the try, so even when the photo cannot be used the dialog is back at its
    // earlier picture before the message appears.
    stopCamera();
    try {
        showPicture(pictureimport::fromImage(photo, true, orientation));
    } catch (const Exception &error) {
        refuse(error.message());
    }
}

// The common end of a chosen file, a paste, a drop and a photo. Callers load the picture first, so
// one that fails to load never gets here and the old one is kept.
void PictureDialog::showPicture(pictureimport::Loaded picture)
{
    // Must come before setPicture: stopping a live view puts the old picture back in the preview
    // and would replace the new one.
    stopCamera();
    // The second argument is false for a drawing, in step with updateControls, which turns the
    // crop controls off for it.
    preview_->setPicture(picture.image, !picture.isVector());
    message_->setStyleSheet(QString());
    message_->setText(picture.isVector() ? tr("%1. A drawing is kept as it is, fitted whole.").arg(picture.description)
                                         : picture.description);
    // Moved last, because the lines above still read the image and the description from the
    // parameter.
    picture_ = std::move(picture);
    updateControls();
}

// Only the message changes; picture_ stays, so after a refused file the user can still keep the
// earlier picture. showPicture clears the red again.
void PictureDialog::refuse(const QString &message)
{
    message_->setStyleSheet(QStringLiteral("color: #b00000"));
    message_->setText(message);
}

void PictureDialog::stopCamera()
{
    // Makes the call harmless when no view is running, so accept, reject, the destructor and
    // showPicture can all call it without asking.
    if (!live_)
        return;
    // Cleared before stop(), so a frame or failure reported during the stop finds the live view
    // already over and does not stop it a second time.
    live_ = false;
    camera_->stop();
    if (picture_)
        preview_->setPicture(picture_->image, !picture_->isVector());
    else
        preview_->clear();
    updateControls();
}

// Works out the controls afresh from picture_, live_ and the fill button, so it must run after a
// change to any of them.
void PictureDialog::updateControls()
{
    cameraButton_->setText(live_ ? tr("&Take photo") : tr("C&amera"));
    // Cropping needs a bitmap that is on show: a drawing is fitted whole, and during a live view
    // the panel shows the camera instead of picture_.
    const bool croppable = picture_ && !picture_->isVector() && !live_;
    fitButton_->setEnabled(croppable);
    fillButton_->setEnabled(croppable);
    const bool cropping = croppable && fillButton_->isChecked();
    zoomSlider_->setEnabled(cropping);
    zoomLabel_->setEnabled(cropping);
    hint_->setVisible(cropping);
    // Off during a live view even when an earlier picture is held, since Keep would store that one
    // and not what the panel shows.
    keepButton_->setEnabled(picture_.has_value() && !live_);
}
