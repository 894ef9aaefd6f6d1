# tclsh generate_outside.tcl IMAGES ROUNDS SYNC_LIB SLOW_MS LABEL BINARY [LABEL BINARY ...]
#
# Generate as a user meets it, timed from a second process: each BINARY is
# started with a scratch $HOME, on an ordinary disk and on a slow one (every
# fsync and fdatasync made to wait SLOW_MS through SYNC_LIB). Each round
# arranges the images of IMAGES, names the shader and presses Generate, and
# waits for Done; a ticker sent into the program notes the longest time its
# loop did not answer. Then Generate once more and, while it writes, Quit:
# the time until the window is off the screen and until the process ends.
# Prints "hold LABEL DISK MS", "quit LABEL DISK GONE_MS END_MS" lines.
package require Tk
wm withdraw .
lassign $argv images rounds sync_lib slow_ms
set variants [lrange $argv 4 end]

source [file join [file dirname [info script]] outside.tcl]

proc start {binary home extra} {
  start_program [list env HOME=$home {*}$extra $binary]
}

proc ended {pid} {
  if {[catch {open /proc/$pid/stat} f]} {return 1}
  set stat [read $f]
  close $f
  return [expr {[lindex [split [string range $stat [string last ) $stat] end]] 1] eq "Z"}]
}

proc shown {frame} {
  expr {![catch {exec xwininfo -id $frame} info] && [string match *IsViewable* $info]}
}

proc arrange {app images name} {
  send $app [list set ::velmora::folder $images]
  wait_until {expr {[send $app {.lists.inbox size}] > 0}}
  send $app {.lists.inbox selection set 0 end}
  send $app {.lists.move invoke}
  send $app [list set ::velmora::shader $name]
}

foreach {label binary} $variants {
  foreach disk {ordinary slow} {
    set home [file join [pwd] home-$label-$disk]
    file delete -force $home
    file mkdir [file join $home Documents "DAZ 3D" "Carrara 8.5" "My Presets" "My Shaders"]
    set extra {}
    if {$disk eq "slow"} {set extra [list LD_PRELOAD=$sync_lib VELMORA_SLOW_SYNC_MS=$slow_ms]}
    lassign [start $binary $home $extra] app pid
    set n [expr {$disk eq "slow" ? 1 : $rounds}]
    for {set round 0} {$round < $n} {incr round} {
      arrange $app $images "B$round"
      send $app {update; set ::bench_last [clock microseconds]; set ::bench_max 0}
      send -async $app {.buttons.go invoke}
      wait_until {expr {[send $app {.buttons.go cget -text}] eq "Done"}}
      puts "hold $label $disk [expr {[send $app {set ::bench_max}] / 1000.0}]"
      flush stdout
      send $app {.buttons.reset invoke}
    }
    arrange $app $images Q
    set frame [send $app {wm frame .}]
    send -async $app {.buttons.go invoke}
    after 300
    set start [clock microseconds]
    send -async $app {.buttons.quit invoke}
    update
    wait_until {expr {![shown $frame]}}
    set gone [expr {([clock microseconds] - $start) / 1000.0}]
    wait_until {ended $pid}
    set end [expr {([clock microseconds] - $start) / 1000.0}]
    puts "quit $label $disk $gone $end"
    flush stdout
    file delete -force $home
  }
}
