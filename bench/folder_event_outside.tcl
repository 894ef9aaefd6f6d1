# tclsh folder_event_outside.tcl DIR EXPECTED ROUNDS LABEL COMMAND [LABEL COMMAND ...]
#
# The folder event as a user meets it, timed from a second process: starts
# each COMMAND (a list: a velmora binary, perhaps behind "env VAR=1"), finds
# its window through Tk's send, and then, ROUNDS times and alternating
# between the programs, sets the folder text to DIR and polls the available
# list's size until it holds EXPECTED names. A ticker sent into each program
# notes the longest time its loop did not answer.
# Prints "round LABEL MS STALL_MS" per round and "rss LABEL PEAK_KB" at the end.
package require Tk
wm withdraw .
lassign $argv dir expected rounds
set variants [lrange $argv 3 end]

source [file join [file dirname [info script]] outside.tcl]

proc start {command} {
  start_program $command
}

proc peak_rss_kb {pid} {
  set f [open /proc/$pid/status]
  set status [read $f]
  close $f
  regexp {VmHWM:\s+(\d+)} $status -> kb
  return $kb
}

set programs {}
foreach {label command} $variants {
  lappend programs $label {*}[start $command]
}

for {set round 0} {$round < $rounds} {incr round} {
  foreach {label app pid} $programs {
    # From another folder, so that every round changes the list.
    send $app [list set ::velmora::folder /nonexistent-velmora-bench]
    wait_until {expr {[send $app {.lists.inbox size}] == 0}}
    send $app {update; set ::bench_last [clock microseconds]; set ::bench_max 0}
    set start [clock microseconds]
    send $app [list set ::velmora::folder $dir]
    poll_until {expr {[send $app {.lists.inbox size}] >= $expected}}
    set ms [expr {([clock microseconds] - $start) / 1000.0}]
    set stall [expr {[send $app {set ::bench_max}] / 1000.0}]
    puts "round $label $ms $stall"
    flush stdout
  }
}
foreach {label app pid} $programs {
  puts "rss $label [peak_rss_kb $pid]"
  exec kill $pid
}
exit
