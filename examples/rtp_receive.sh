#!/bin/sh
# Receives what rtp_send.sh sends and shows it.
#   examples/rtp_receive.sh [PORT]
port=${1:-5004}
exec gst-launch-1.0 udpsrc port="$port" buffer-size=8000000 \
  caps="application/x-rtp,media=video,clock-rate=90000,encoding-name=RAW,payload=96,sampling=BGR,depth=(string)8,width=(string)640,height=(string)480,colorimetry=(string)BT601-5" \
  ! rtpvrawdepay ! videoconvert ! autovideosink
