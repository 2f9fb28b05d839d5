# SPDX-FileCopyrightText: 2026 The Tavukki developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Tabulates the feel benchmark's results, lines of "program metric value": medians, 99th
# percentiles (nearest rank), each figure's ratio to its floor, and whether the target holds.
{ key = $1 "_" $2; n[key]++; v[key, n[key]] = $3 }

function sorted(key,    i, j, t) {
    for (i = 1; i <= n[key]; i++) s[i] = v[key, i]
    for (i = 2; i <= n[key]; i++) {
        t = s[i]
        for (j = i - 1; j >= 1 && s[j] > t; j--) s[j + 1] = s[j]
        s[j + 1] = t
    }
    return n[key]
}
function median(key,    c) {
    c = sorted(key)
    if (c == 0) return -1
    return c % 2 ? s[(c + 1) / 2] : (s[c / 2] + s[c / 2 + 1]) / 2
}
function p99(key,    c, r) {
    c = sorted(key)
    if (c == 0) return -1
    r = int(0.99 * c); if (r < 0.99 * c) r++
    return s[r]
}
function cell(x) { return x < 0 ? "-" : sprintf("%.1f", x) }
function ratio(a, b) { return (a < 0 || b <= 0) ? "-" : sprintf("%.2fx", a / b) }
# One row: what, the primer's figure, its floor's figure, how the floor was made, the ratio
# of medians and of 99th percentiles, and the target's verdict.
function row(what, a, b, floorName, target, ok) {
    printf "| %s | %s / %s | %s / %s | %s | %s / %s | %s | %s |\n", what, cell(median(a)), cell(p99(a)),
        cell(median(b)), cell(p99(b)), floorName, ratio(median(a), median(b)), ratio(p99(a), p99(b)), target,
        ok ? "met" : "NOT met"
    samples = samples " " n[a]
}
END {
    print "| what (ms) | primer median / p99 | floor median / p99 | floor | ratio median / p99 | target | |"
    print "|---|---|---|---|---|---|---|"
    row("start-up to the first word shown", "primer_startup", "floor_startup", "bare Qt window",
        "<= 1.3x", median("primer_startup") <= 1.3 * median("floor_startup"))
    row("picture key: key to word", "primer_picture_word", "floor_picture_word", "bare window, kept player",
        "p99 <= 16 ms and <= 1.3x",
        p99("primer_picture_word") <= 16 && p99("primer_picture_word") <= 1.3 * p99("floor_picture_word"))
    row("picture key: key to picture", "primer_picture_picture", "floor_picture_picture", "bare window, kept player",
        "p99 <= 16 ms and <= 1.3x",
        p99("primer_picture_picture") <= 16 && p99("primer_picture_picture") <= 1.3 * p99("floor_picture_picture"))
    row("key to first sound sample", "primer_picture_sound", "floor_picture_sound", "preloaded QSoundEffect",
        "<= 1.3x", median("primer_picture_sound") <= 1.3 * median("floor_picture_sound"))
    row("video word: key to first frame", "primer_video_picture", "primer_picture_picture",
        "primer's picture word", "<= 2x", median("primer_video_picture") <= 2 * median("primer_picture_picture"))
    row("(floor) video word: key to first frame", "floor_video_picture", "floor_picture_picture",
        "floor's picture word", "-", 1)
    row("picture key while a video plays: key to word", "primer_during_word", "primer_picture_word",
        "primer, no video playing", "<= 1.5x", median("primer_during_word") <= 1.5 * median("primer_picture_word"))
    row("picture key while a video plays: key to picture", "primer_during_picture", "primer_picture_picture",
        "primer, no video playing", "<= 1.5x",
        median("primer_during_picture") <= 1.5 * median("primer_picture_picture"))
    printf "\n| memory (MB) | primer | target | |\n|---|---|---|---|\n"
    printf "| resident before the first video | %s | | |\n", cell(median("primer_rss_before_video_mb"))
    printf "| resident after the video words | %s | <= 90 | %s |\n", cell(median("primer_rss_after_video_mb")),
        median("primer_rss_after_video_mb") <= 90 ? "met" : "NOT met"
    if (n["primer_rss_keys_last_mb"] > 0)
        printf "| resident over the keys: after a tenth / at the end / peak | %s / %s / %s | flat (end within 5 MB) | %s |\n",
            cell(median("primer_rss_keys_first_mb")), cell(median("primer_rss_keys_last_mb")),
            cell(median("primer_rss_keys_peak_mb")),
            median("primer_rss_keys_last_mb") <= median("primer_rss_keys_first_mb") + 5 ? "met" : "NOT met"
    print "\nsamples per row:" samples
}
