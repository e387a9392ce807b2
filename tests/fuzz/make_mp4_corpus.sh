#!/usr/bin/env bash
# Seed corpus for mp4_fuzz: short recordings in each layout the reader meets.
#   tests/fuzz/make_mp4_corpus.sh DIR
set -euo pipefail
out="${1:?usage: $0 DIR}"
mkdir -p "$out"
video=(-f lavfi -i testsrc2=size=96x64:rate=10:duration=0.6)
audio=(-f lavfi -i sine=frequency=440:sample_rate=16000:duration=0.6)
h264=(-c:v libx264 -bf 0 -g 3 -pix_fmt yuv420p)
h265=(-c:v libx265 -pix_fmt yuv420p -x265-params log-level=error:bframes=0:keyint=3)
ff() { ffmpeg -y -nostdin -loglevel error "$@"; }
ff "${video[@]}" "${audio[@]}" "${h264[@]}" -c:a aac "$out/h264_aac.mp4"
ff "${video[@]}" "${audio[@]}" "${h264[@]}" -c:a aac -movflags +faststart "$out/h264_aac_faststart.mp4"
ff "${video[@]}" "${h265[@]}" "$out/h265.mp4"
ff "${video[@]}" "${audio[@]}" "${h265[@]}" -c:a aac -map 1:a -map 0:v "$out/aac_h265.mp4"
# The panorama box that recordings end with.
cp "$out/h264_aac.mp4" "$out/h264_aac_panorama.mp4"
printf '\x00\x00\x00\x20\xd9\x0e\x00\x00\x01\x00\x00\x00\xc0\x03\x00\x00\x1c\x02\x00\x00\xf4\x01\x00\x00\x00\x80\x6e\x87\x74\x01\x00\x00' >> "$out/h264_aac_panorama.mp4"
