// A sub-scope that shares its parent's signals (one identifier code for
// tb.q and tb.dut.q), and a real-valued net beside them.
`timescale 1ns / 1ns
module stage(input clk, input [1:0] d, output reg [1:0] q);
  initial q = 0;
  always @(posedge clk)
    q <= d;
endmodule

module tb;
  reg clk = 0;
  reg [1:0] d = 0;
  wire [1:0] q;
  real level = 0.0;
  stage dut(.clk(clk), .d(d), .q(q));
  always #10 clk = ~clk;
  always @(negedge clk) begin
    d <= d + 1;
    level <= level + 0.5;
  end
  initial begin
    $dumpfile("scopes.vcd");
    $dumpvars(0, tb);
    #200 $finish;
  end
endmodule
