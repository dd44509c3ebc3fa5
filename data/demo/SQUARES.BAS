' SQUARES.BAS - a little arithmetic.
DECLARE FUNCTION SumOfSquares& (n%)

FUNCTION SumOfSquares& (n%)
    DIM total AS LONG, i AS INTEGER
    total = 0
    FOR i = 1 TO n%
        total = total + CLNG(i) * i
    NEXT i
    SumOfSquares& = total
END FUNCTION
