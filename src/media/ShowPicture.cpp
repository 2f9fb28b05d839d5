// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Picture and video display; see ShowPicture.h.
#include "media/ShowPicture.h"
#include "words/MediaNames.h"
#include "media/PictureFit.h"
#include "media/Playback.h"
#include "platform/Error.h"
#include "platform/Image.h"
#include "platform/MediaPlayer.h"

#include <QPointer>

namespace {
// The picture cache: the one piece of state outside the window.
QString LastPictureName;
QPointer<Image> LastPictureImage;
} // namespace

void resetPictureCache()
{
    LastPictureName.clear();
    LastPictureImage = nullptr;
}

qint16 LoadPicture(const QString &name, Image *image)
{
    qint16 result = 0;
    image->setVisible(false);
    if (QWidget *parent = image->parentWidget())
        parent->repaint();
    try {
        image->Picture().LoadFromFile(PictureFileName(name));
    } catch (const EInvalidGraphic &) {
        // Only a file that cannot be read is the ordinary "no picture"; running out of
        // memory and the like go on to the caller. The failed load has emptied the control.
        result = 1;
    }
    return result;
}

qint16 ShowEmptyPicture(Image *image)
{
    const qint16 result = LoadPicture(QStringLiteral(".\\tyhjabmp.bmp"), image);
    image->setStretch(false);
    return result;
}

qint16 ShowPicture(const QString &name, Image *image, MediaPlayer *player)
{
    if (name == LastPictureName && image == LastPictureImage)
        return 0;
    LastPictureName = name;
    LastPictureImage = image;

    if (name.isEmpty()) {
        if (player)
            player->Close();
        return ShowEmptyPicture(image);
    }
    if (player) {
        player->Close();
        if (PlaySound(PictureFileName(name), player) == 0) {
            const qint16 result = ShowEmptyPicture(image);
            // Asked for again, the same video plays again.
            LastPictureImage = nullptr;
            return result;
        }
    }
    if (LoadPicture(name, image) != 0)
        return 1;
    const QWidget *panel = image->parentWidget();
    const auto fit = FitPicture(image->GraphicWidth(), image->GraphicHeight(), panel->contentsRect().width(),
                                panel->contentsRect().height());
    if (!fit)
        return 1;
    image->setLeft(fit->left);
    image->setTop(fit->top);
    image->setWidth(fit->width);
    image->setHeight(fit->height);
    image->setStretch(true);
    image->setVisible(true);
    return 0;
}
