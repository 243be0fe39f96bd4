// A bus that is x until it is first driven, at 20 ns.
`timescale 1ns / 1ns
module tb;
  reg [7:0] data;
  reg valid = 0;
  initial begin
    $dumpfile("xbus.vcd");
    $dumpvars(0, tb);
    #20 data = 8'hA5; valid = 1;
    #20 data = 8'h3C;
    #20 data = 8'h01; valid = 0;
    #20 $finish;
  end
endmodule
