// A 0.7 ns pulse between two samples of a 10 ns period.
`timescale 1ns / 100ps
module tb;
  reg a = 0;
  reg b = 0;
  initial begin
    $dumpfile("glitch.vcd");
    $dumpvars(0, tb);
    #10 b = 1;
    #2.3 a = 1;
    #0.7 a = 0;
    #7 b = 0;
    #20 $finish;
  end
endmodule
