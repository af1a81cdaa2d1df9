<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="Id" fieldtype="i4"/><FIELD attrname="Name" fieldtype="string" WIDTH="10"/><FIELD attrname="When" fieldtype="dateTime"/><FIELD attrname="Pic" fieldtype="bin.hex" SUBTYPE="Binary"/><FIELD attrname="P" fieldtype="fixed" WIDTH="8" DECIMALS="2"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW Id="1" Name="Zoë" When="20200101T00:00:00.000" Pic="eHl6" P="1.23"/>
<ROW Name="&amp;&lt;" Pic=""/>
</ROWDATA></DATAPACKET>
