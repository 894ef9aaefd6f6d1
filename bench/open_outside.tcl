# tclsh open_outside.tcl DIR PRESET EXPECTED ROUNDS COMMAND
#
# Opening a preset as a user meets it, timed from a second process, against
# the plain folder event on the same folder: starts COMMAND (a velmora
# binary), finds its window through Tk's send, and ROUNDS times, alternating,
# (a) sets the folder text to DIR and polls until the available list holds
# EXPECTED names, and (b) drops PRESET (whose folder is DIR) as tkdnd hands a
# drop over and polls until the available list holds EXPECTED names and the
# selected list its 11 images. Each round starts from another folder.
# Prints "round folder|open MS STALL_MS" per round.
package require Tk
wm withdraw .
lassign $argv dir preset expected rounds command

source [file join [file dirname [info script]] outside.tcl]

lassign [start_program $command] app pid

proc reset {app} {
  send $app [list set ::velmora::folder /nonexistent-velmora-bench]
  wait_until {expr {[send $app {.lists.inbox size}] == 0 && [send $app {.lists.outbox size}] == 0}}
  send $app {update; set ::bench_last [clock microseconds]; set ::bench_max 0}
}

proc report {app kind start} {
  set ms [expr {([clock microseconds] - $start) / 1000.0}]
  set stall [expr {[send $app {set ::bench_max}] / 1000.0}]
  puts "round $kind $ms $stall"
  flush stdout
}

for {set round 0} {$round < $rounds} {incr round} {
  reset $app
  set start [clock microseconds]
  send $app [list set ::velmora::folder $dir]
  poll_until {expr {[send $app {.lists.inbox size}] >= $expected}}
  report $app folder $start

  reset $app
  set start [clock microseconds]
  send $app [list ::velmora::drop [list $preset]]
  poll_until {expr {[send $app {.lists.inbox size}] >= $expected &&
                    [send $app {.lists.outbox size}] >= 11}}
  report $app open $start
}
exec kill $pid
exit
