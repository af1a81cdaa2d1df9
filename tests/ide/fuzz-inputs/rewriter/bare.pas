unit u;
interface
implementation
