// SPDX-FileCopyrightText: 2026 The Tavukki developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The media probe on GStreamer's discoverer; see MediaProbe.h.
//
// The discoverer's synchronous call pops its own pipeline's bus with a deadline and runs
// no main loop, so Qt's event dispatcher (GLib's default context) is not entered.
#include "platform/MediaProbe.h"
#include "platform/Logging.h"

#include <QFileInfo>
#include <QUrl>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

namespace {
constexpr GstClockTime probeTimeout = 2 * GST_SECOND;
constexpr qsizetype keptAnswers = 256;
} // namespace

MediaProbe::~MediaProbe()
{
    if (discoverer_)
        g_object_unref(discoverer_);
}

MediaStreams MediaProbe::streams(const QString &absolutePath)
{
    const QFileInfo file(absolutePath);
    const qint64 size = file.size();
    const QDateTime modified = file.lastModified();
    const auto known = answers_.constFind(absolutePath);
    if (known != answers_.cend() && known->size == size && known->modified == modified)
        return known->streams;
    const MediaStreams result = discover(absolutePath);
    if (answers_.size() >= keptAnswers)
        answers_.clear();
    answers_.insert(absolutePath, {size, modified, result});
    return result;
}

MediaStreams MediaProbe::discover(const QString &absolutePath)
{
    if (!discoverer_) {
        gst_init(nullptr, nullptr);
        GError *error = nullptr;
        discoverer_ = gst_discoverer_new(probeTimeout, &error);
        if (error)
            g_error_free(error);
        if (!discoverer_)
            return {};
    }
    // A probe may hold the window for its whole time limit: worth seeing in a field log.
    qCInfo(lcMedia).noquote() << "probing" << absolutePath;
    const QByteArray uri = QUrl::fromLocalFile(absolutePath).toEncoded();
    GError *error = nullptr;
    GstDiscovererInfo *info = gst_discoverer_discover_uri(discoverer_, uri.constData(), &error);
    MediaStreams result;
    if (info) {
        if (gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
            GList *audio = gst_discoverer_info_get_audio_streams(info);
            GList *video = gst_discoverer_info_get_video_streams(info);
            result = {audio != nullptr, video != nullptr};
            gst_discoverer_stream_info_list_free(audio);
            gst_discoverer_stream_info_list_free(video);
        }
        g_object_unref(info);
    }
    if (error)
        g_error_free(error);
    return result;
}
