#!/bin/sh
# Streams the camera as RTP raw video (RFC 4175) to HOST:PORT; rtp_receive.sh shows it there.
#   examples/rtp_send.sh [HOST] [PORT]
# 640 x 480 BGR is 74 Mbit/s at 10 frames/s: the pause before each frame (wait-time) and the
# newest-frame delivery hold the rate near that. Slower networks want an encoder instead
# (x264enc tune=zerolatency ! rtph264pay, from gstreamer1.0-plugins-ugly).
host=${1:-127.0.0.1}
port=${2:-5004}
exec gst-launch-1.0 quorixsrc wait-time=90 frame-delivery=newest \
  ! video/x-raw,format=BGR,width=640,height=480 \
  ! rtpvrawpay ! udpsink host="$host" port="$port"
