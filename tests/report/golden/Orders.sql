-- The data of Orders.dfm: customers, the contacts printed before each customer's line and the orders
-- printed after it (the third customer has no contact).
CREATE TABLE customers (Id INTEGER, Name VARCHAR(40), City VARCHAR(30));
INSERT INTO customers VALUES
  (1, 'Adams Hardware', 'Leeds'),
  (2, 'Baker and Sons', 'York'),
  (3, 'Clark Office Supply', 'Hull');
CREATE TABLE contacts (CustId INTEGER, Contact VARCHAR(40), Phone VARCHAR(20));
INSERT INTO contacts VALUES
  (1, 'Ann Adams', '0113 496 0001'),
  (1, 'Tom Price', '0113 496 0002'),
  (2, 'Ruth Baker', '01904 496 003');
CREATE TABLE orders (CustId INTEGER, OrderNo INTEGER, Amount NUMERIC(10,2));
INSERT INTO orders VALUES
  (1, 1001, 120.50),
  (1, 1004, 35.25),
  (2, 1002, 80.00),
  (2, 1003, 12.40),
  (2, 1006, 199.99),
  (3, 1005, 64.10);
