# What the benchmarks that drive the real program from a second process
# share: the ticker sent into the program, waiting, and starting it.

# Sent into the program: notes the longest time its loop did not answer.
set ticker {
  proc ::bench_tick {} {
    set now [clock microseconds]
    if {$now - $::bench_last > $::bench_max} {set ::bench_max [expr {$now - $::bench_last}]}
    set ::bench_last $now
    after 1 ::bench_tick
  }
  set ::bench_last [clock microseconds]; set ::bench_max 0; ::bench_tick
}

proc wait_until {script {limit_ms 120000}} {
  set deadline [expr {[clock milliseconds] + $limit_ms}]
  while {![uplevel 1 $script]} {
    if {[clock milliseconds] > $deadline} {error "timed out waiting for: $script"}
    after 2
  }
}

# As wait_until, without sleeping between looks, for waits that are timed.
proc poll_until {script {limit_ms 120000}} {
  set deadline [expr {[clock milliseconds] + $limit_ms}]
  while {![uplevel 1 $script]} {
    if {[clock milliseconds] > $deadline} {error "timed out waiting for: $script"}
  }
}

# Starts `command` (a list), waits for its window through Tk's send, sends
# it the ticker and returns its interpreter's name and its process id.
proc start_program {command} {
  set before [winfo interps]
  set pid [exec {*}$command >@stdout 2>@stderr &]
  set app ""
  wait_until {
    foreach name [winfo interps] {
      if {$name ni $before} {set app $name}
    }
    expr {$app ne ""}
  }
  wait_until {expr {![catch {send $app [list winfo ismapped .]} m] && $m == 1}}
  send $app $::ticker
  return [list $app [lindex $pid end]]
}
