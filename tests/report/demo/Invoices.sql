-- The data of Invoices.dfm: three customers' invoices, one with a note longer than a page, and a table
-- of 10,000 rows in two group levels for the printing progress and its Cancel.
CREATE TABLE invoices (Customer VARCHAR(30), Invoice INTEGER, Amount NUMERIC(10,2), Note VARCHAR(8000));
INSERT INTO invoices VALUES
  ('Adams Hardware', 1001, 120.50, 'Paid by cheque.'),
  ('Adams Hardware', 1002, 80.00, ''),
  ('Adams Hardware', 1003, 15.25, 'Second reminder sent.'),
  ('Baker and Sons', 1004, 300.00, ''),
  ('Baker and Sons', 1005, 42.10, 'Delivered in two parts.'),
  ('Clark Office Supply', 1006, 99.99, ''),
  ('Clark Office Supply', 1007, 250.00, 'Long note:' || replace(hex(zeroblob(300)), '00', ' Delivered late, partly damaged.') || ' End of note.'),
  ('Clark Office Supply', 1008, 10.00, 'Last invoice.');
CREATE TABLE many (Region VARCHAR(10), Customer VARCHAR(30), Invoice INTEGER, Amount NUMERIC(10,2), Note VARCHAR(80));
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
INSERT INTO many SELECT 'Region ' || (i / 2500), 'Customer ' || (i / 100), i, (i % 97) + 0.5, '' FROM n;
