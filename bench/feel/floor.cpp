// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The floors of the feel benchmark: bare Qt windows laid out like the primer (a picture
// panel right of a 342-pixel column, above a 225-pixel word panel) that do the least a
// primer could. "start" shows the first word and picture; "keys" answers each key of its
// table with the word, the picture loaded from its file or the video on one kept player and
// video widget, and a preloaded QSoundEffect.
//
//   floor start|keys TABLE     TABLE: lines "key word picture sound", run in the lesson folder
#include <QApplication>
#include <QAudioOutput>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaPlayer>
#include <QPixmap>
#include <QSoundEffect>
#include <QTextStream>
#include <QUrl>
#include <QVideoWidget>
#include <memory>

namespace {

struct Item
{
    QString word, picture, sound;
};

class Floor : public QWidget
{
public:
    Floor(QHash<QString, Item> items, const QString &firstKey, bool withMedia) : items_(std::move(items))
    {
        setWindowTitle(QStringLiteral("Floor"));
        panel_ = new QWidget(this);
        picture_ = new QLabel(panel_);
        picture_->setScaledContents(true);
        word_ = new QLabel(this);
        word_->setAlignment(Qt::AlignCenter);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(180);
        font.setBold(true);
        word_->setFont(font);
        word_->setAutoFillBackground(true);
        if (withMedia) {
            video_ = new QVideoWidget(panel_);
            video_->hide();
            player_ = new QMediaPlayer(this);
            player_->setAudioOutput(new QAudioOutput(player_));
            player_->setVideoOutput(video_);
            for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
                auto *effect = new QSoundEffect(this);
                effect->setSource(QUrl::fromLocalFile(it->sound));
                effects_.insert(it.key(), effect);
            }
        }
        show(firstKey);
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        panel_->setGeometry(342, 0, width() - 342, height() - 225);
        word_->setGeometry(0, height() - 225, width(), 225);
        if (video_)
            video_->setGeometry(panel_->rect());
        fit();
    }

    void keyPressEvent(QKeyEvent *event) override { show(event->text()); }

private:
    void show(const QString &key)
    {
        const auto it = items_.constFind(key);
        if (it == items_.cend())
            return;
        if (QSoundEffect *effect = effects_.value(key))
            effect->play();
        word_->setText(it->word.toUpper());
        if (it->picture.endsWith(QStringLiteral(".avi"))) {
            picture_->hide();
            player_->setSource(QUrl::fromLocalFile(it->picture));
            video_->show();
            video_->raise();
            player_->play();
            return;
        }
        if (player_) {
            player_->pause();
            video_->hide();
        }
        pixmap_.load(it->picture);
        picture_->setPixmap(pixmap_);
        fit();
        picture_->show();
    }

    void fit()
    {
        if (pixmap_.isNull())
            return;
        const QSize size = pixmap_.size().scaled(panel_->size(), Qt::KeepAspectRatio);
        picture_->setGeometry((panel_->width() - size.width()) / 2, (panel_->height() - size.height()) / 2,
                              size.width(), size.height());
    }

    QHash<QString, Item> items_;
    QHash<QString, QSoundEffect *> effects_;
    QWidget *panel_ = nullptr;
    QLabel *picture_ = nullptr;
    QLabel *word_ = nullptr;
    QVideoWidget *video_ = nullptr;
    QMediaPlayer *player_ = nullptr;
    QPixmap pixmap_;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const bool keys = qstrcmp(argv[1], "keys") == 0;
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 2;
    QHash<QString, Item> items;
    QString first;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(u' ', Qt::SkipEmptyParts);
        if (parts.size() < 4)
            continue;
        if (first.isEmpty())
            first = parts[0];
        items.insert(parts[0], {parts[1], parts[2], parts[3]});
    }
    Floor floor(items, first, keys);
    floor.showMaximized();
    return app.exec();
}
