// A 4-bit counter with an enable, clocked every 10 ns.
`timescale 1ns / 1ps
module counter(input clk, input en, output reg [3:0] count);
  initial count = 0;
  always @(posedge clk)
    if (en)
      count <= count + 1;
endmodule

module tb;
  reg clk = 0;
  reg en = 1;
  wire [3:0] count;
  counter dut(.clk(clk), .en(en), .count(count));
  always #5 clk = ~clk;
  initial begin
    $dumpfile("counter.vcd");
    $dumpvars(0, tb);
    #102 en = 0;
    #40 en = 1;
    #58 $finish;
  end
endmodule
