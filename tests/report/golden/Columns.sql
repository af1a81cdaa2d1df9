-- The data of Columns.dfm: 45 cities of three countries, printed in two columns, a page per country.
CREATE TABLE cities (Country VARCHAR(20), City VARCHAR(30), Population INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 45)
INSERT INTO cities SELECT CASE WHEN i <= 20 THEN 'Germany' WHEN i <= 35 THEN 'France' ELSE 'Italy' END,
  'City ' || i, 1000 * i + 7 FROM n;
